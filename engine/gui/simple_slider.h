#pragma once

#include <string>

#include "engine/core/value_types.h"
#include "engine/gui/gui_object.h"
#include "engine/gui/hit_zone.h"

namespace KES
{

class KC_QUAD_MESH;

// A horizontal track with a thumb dragged along it; its value runs from 0 at
// the left end to 1 at the right. The track texture holds the empty track
// on its left half and the filled one on its right half; the filled part is
// shown from the track's left edge to the thumb's centre.
class KC_GUI_SIMPLE_SLIDER : public KC_GUI_OBJECT
{
  public:
    KC_GUI_SIMPLE_SLIDER(int32_t id, const std::string& trackTextureName,
                         const std::string& thumbTextureName);
    ~KC_GUI_SIMPLE_SLIDER() override;

    // Before the first load only stored; the load places the thumb for it.
    void setValue(float value);
    float getValue() const { return m_value; }
    bool isDragging() const { return m_dragging; }
    float getTravel() const { return m_travel; }
    KC_QUAD_MESH* getTrack() const { return m_track; }
    KC_QUAD_MESH* getThumb() const { return m_thumb; }
    const KS_TRANSFORM3& getThumbTransform() const { return m_thumbTransform; }

    KS_GUI_EVENT* onPress() override;
    KS_GUI_EVENT* onPointerMove() override;
    KS_GUI_EVENT* onRelease() override;
    void draw() override;
    void loadResources() override;
    void releaseResources() override;
    void setAlpha(float alpha) override;
    KS_TEXTURE* getTexture() override;

  private:
    // Puts the thumb at a whole design pixel along the track and takes the
    // value that pixel gives.
    void placeThumbAt(int x);
    float trackWorldX() const;

    std::string m_trackTextureName;
    std::string m_thumbTextureName;
    KS_POINTf m_thumbSize;
    KS_POINTf m_trackSize;
    KS_TRANSFORM3 m_trackTransform;
    KS_TRANSFORM3 m_thumbTransform;
    KC_QUAD_MESH* m_track = nullptr;
    KC_QUAD_MESH* m_thumb = nullptr;
    KC_HIT_ZONE m_hitZone;
    float m_travel = 0.0f;
    float m_value = 0.0f;
    float m_alpha = 1.0f;
    bool m_dragging = false;
};

} // namespace KES
