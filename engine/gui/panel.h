#pragma once

#include <cstdint>
#include <string>

#include "engine/gui/gui_object.h"
#include "engine/gui/hit_zone.h"

class KCCallback;

namespace KES
{

class KC_QUAD_MESH;

// What both panels share: enter, leave, press and click on a rectangular
// hit zone, and following the pointer while dragged when movable.
class KC_GUI_PANEL_BASE : public KC_GUI_OBJECT
{
  public:
    ~KC_GUI_PANEL_BASE() override;

    KS_GUI_EVENT* onRelease() override;
    KS_GUI_EVENT* onPress() override;
    KS_GUI_EVENT* onPointerMove() override;
    float getWidth() override { return m_width; }
    float getHeight() override { return m_height; }

    void setMovable(bool movable) { m_movable = movable; }
    bool isMovable() const { return m_movable; }
    // Owned: replaces (and deletes) the previous one.
    void setDragCallback(KCCallback* callback);
    KCCallback* getDragCallback() const { return m_dragCallback; }
    bool isHover() const { return m_hover; }
    bool isDragging() const { return m_dragging; }
    bool isLoaded() const { return m_loaded; }

  protected:
    KC_GUI_PANEL_BASE(int32_t id, bool movable);

    float m_width = 0.0f;
    float m_height = 0.0f;
    KC_HIT_ZONE m_hitZone;
    bool m_loaded = false;

  private:
    bool m_movable = false;
    KCCallback* m_dragCallback = nullptr;
    bool m_hover = false;
    bool m_dragging = false;
    int32_t m_dragOffsetX = 0;
    int32_t m_dragOffsetY = 0;
};

// A textured rectangle centred on its position; movable by default.
class KC_GUI_PANEL : public KC_GUI_PANEL_BASE
{
  public:
    KC_GUI_PANEL(int32_t id, const std::string& textureName);
    ~KC_GUI_PANEL() override;

    void draw() override;
    void setSize(int32_t width, int32_t height) override;
    void loadResources() override;
    void releaseResources() override;
    void setAlpha(float alpha) override;

    KC_QUAD_MESH* getQuad() const { return m_quad; }

  private:
    std::string m_textureName;
    KC_QUAD_MESH* m_quad = nullptr;
};

// A nine-slice panel: four corners, four edges and a centre laid out around
// the widget's position at any size not below its corners; the edges and the
// centre repeat their textures at 1:1. Not movable by default.
class KC_GUI_PANEL9 : public KC_GUI_PANEL_BASE
{
  public:
    enum Piece
    {
        k11,
        k12,
        k13,
        k21,
        k22,
        k23,
        k31,
        k32,
        k33,
        kPieceCount
    };

    // Nine names in row order, 1_1 top left to 3_3 bottom right.
    KC_GUI_PANEL9(int32_t id, const std::string* textureNames);
    ~KC_GUI_PANEL9() override;

    void draw() override;
    void setSize(int32_t width, int32_t height) override;
    void loadResources() override;
    void releaseResources() override;
    void setAlpha(float alpha) override;

    float getMinWidth() const { return m_minWidth; }
    float getMinHeight() const { return m_minHeight; }
    KC_QUAD_MESH* getPiece(int piece) const { return m_quads[piece]; }
    const std::string& getTextureName(int piece) const { return m_textureNames[piece]; }

  private:
    void layout();

    float m_minWidth = 0.0f;
    float m_minHeight = 0.0f;
    std::string m_textureNames[kPieceCount];
    KC_QUAD_MESH* m_quads[kPieceCount] = {};
};

} // namespace KES
