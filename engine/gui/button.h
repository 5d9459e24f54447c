#pragma once

#include <cstdint>
#include <string>

#include "engine/gui/gui_object.h"

namespace KES
{

class KC_QUAD_MESH;

// A push button drawn from a strip of five equal frames: 0 normal, 1 hover,
// 2 pressed, 4 disabled. The frame shown is the state.
class KC_GUI_BUTTON5 : public KC_GUI_OBJECT
{
  public:
    enum : int32_t
    {
        kNormal = 0,
        kHover = 1,
        kPressed = 2,
        kDisabled = 4
    };
    // Seconds between hover tests that catch a button moving under a still
    // pointer.
    static constexpr float kHoverInterval = 0.1f;

    KC_GUI_BUTTON5(int32_t id, const std::string& textureName);
    ~KC_GUI_BUTTON5() override;

    KS_GUI_EVENT* update() override;
    void draw() override;
    KS_GUI_EVENT* onRelease() override;
    KS_GUI_EVENT* onPress() override;
    KS_GUI_EVENT* onPointerMove() override;
    void setEnabled(bool enabled) override;
    void loadResources() override;
    void releaseResources() override;
    void setAlpha(float alpha) override;

    // Looks disabled and ignores the pointer, but keeps its enabled flag.
    void setDisabledState();
    void setNormalState();

    int32_t getState() const { return m_state; }
    KC_QUAD_MESH* getQuad() const { return m_quad; }
    const std::string& getTextureName() const { return m_textureName; }

  private:
    void setState(int32_t state);
    bool pointerInside() const;
    void hoverTest();

    int32_t m_state = kNormal;
    KC_QUAD_MESH* m_quad = nullptr;
    std::string m_textureName;
    float m_hoverTimer = 0.0f;
};

} // namespace KES
