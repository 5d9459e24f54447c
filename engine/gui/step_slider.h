#pragma once

#include <string>

#include "engine/core/value_types.h"
#include "engine/gui/gui_object.h"
#include "engine/gui/hit_zone.h"

class KCCallback;

namespace KES
{

class KC_QUAD_MESH;
struct KS_TEXTURE;

// A slider along any direction between two ends: a minus button at the
// start, a plus button at the end and a thumb between them. The buttons
// change the value by one step; dragging the thumb snaps it down to a
// multiple of the step, committed when the button is released or the
// pointer leaves the slider.
class KC_BASESLIDER : public KC_GUI_OBJECT
{
  public:
    enum PartState : int32_t
    {
        kNormal = 0,
        kHover = 1,
        kPressed = 2
    };

    // The ends are in the parent's space; they are pulled in by half a cell
    // and the widget is placed at their midpoint. A step below 1 is taken
    // as 1: the snapping works on whole steps.
    KC_BASESLIDER(int32_t id, const KS_POINTf& start, const KS_POINTf& end, float cellWidth, float radius,
                  float buttonDistance, float min, float max, float step, float value);
    ~KC_BASESLIDER() override;

    // Clamped to the range; places the thumb and runs the value-changed
    // callback.
    virtual void setValue(float value);
    float getValue() const { return m_value; }
    float getStep() const { return m_step; }
    void setRange(float min, float max);
    // Owned from now on (the one set before is deleted); called with its
    // own user value after every setValue.
    void setValueChangedCallback(KCCallback* callback);
    KCCallback* getValueChangedCallback() const { return m_valueChanged; }

    KS_GUI_EVENT* onPointerMove() override;
    KS_GUI_EVENT* onPress() override;
    KS_GUI_EVENT* onRelease() override;

    const KS_POINTf& getStart() const { return m_start; }
    const KS_POINTf& getEnd() const { return m_end; }
    const KS_TRANSFORM3& getMinusTransform() const { return m_minusTransform; }
    const KS_TRANSFORM3& getPlusTransform() const { return m_plusTransform; }
    const KS_TRANSFORM3& getThumbTransform() const { return m_thumbTransform; }
    int32_t getMinusState() const { return m_minusState; }
    int32_t getPlusState() const { return m_plusState; }
    int32_t getThumbState() const { return m_thumbState; }

  protected:
    void setEnds(float cellWidth);
    // The ends on the minus and plus transforms and the range again.
    void placeEnds();
    bool pointerNear() const;
    bool hoverStep(int32_t& state, const KC_HIT_ZONE& zone);
    void drag();

    KS_POINTf m_start;
    KS_POINTf m_end;
    float m_min = 0.0f;
    float m_max = 100.0f;
    float m_step = 5.0f;
    float m_value = 0.0f;
    float m_cellWidth = 0.0f;
    float m_buttonDistance = 1.5f;
    float m_offsetLength = 0.0f;
    float m_pixelsPerUnit = 0.0f;
    KS_POINTf m_direction;
    KS_POINTf m_offset;
    KS_POINTf m_unitStep;
    int32_t m_minusState = kNormal;
    int32_t m_plusState = kNormal;
    int32_t m_thumbState = kNormal;
    bool m_dragging = false;
    KS_TRANSFORM3 m_minusTransform;
    KS_TRANSFORM3 m_plusTransform;
    KS_TRANSFORM3 m_thumbTransform;
    KC_HIT_ZONE m_minusZone;
    KC_HIT_ZONE m_plusZone;
    KC_HIT_ZONE m_thumbZone;
    KCCallback* m_valueChanged = nullptr;
};

// The step slider drawn from one strip of 13 frames: minus (0-2), plus
// (3-5) and thumb (6-8) in their three states, the track's start cap (9),
// track (10), end cap (11) and fill (12), all turned to the slider's
// direction.
class KC_GUI_SLIDER13 : public KC_BASESLIDER
{
  public:
    KC_GUI_SLIDER13(int32_t id, const std::string& textureName, const KS_POINTf& start, const KS_POINTf& end,
                    float radius, float buttonDistance, float min, float max, float step, float value);
    ~KC_GUI_SLIDER13() override;

    void setValue(float value) override;
    KS_GUI_EVENT* update() override { return nullptr; }
    KS_GUI_EVENT* onPointerMove() override;
    KS_GUI_EVENT* onPress() override;
    KS_GUI_EVENT* onRelease() override;
    void draw() override;
    void loadResources() override;
    void releaseResources() override;
    void setAlpha(float alpha) override;
    KS_TEXTURE* getTexture() override { return m_texture; }

    bool isLoaded() const { return m_loaded; }
    // The parts in drawing order: start cap, end cap, track, fill, minus,
    // plus, thumb; null before the first load.
    KC_QUAD_MESH* getPart(int index) const { return m_parts[index]; }
    float getCellWidth() const { return m_cellWidth; }
    float getTrackLength() const { return m_trackLength; }
    float getFillLength() const { return m_fillLength; }

    enum Part
    {
        kStartCap = 0,
        kEndCap,
        kTrack,
        kFill,
        kMinus,
        kPlus,
        kThumb,
        kPartCount
    };

  private:
    // The fill from the start of the travel to the thumb, and each button's
    // frame for its state.
    void refreshParts();

    std::string m_textureName;
    KS_TEXTURE* m_texture = nullptr;
    KC_QUAD_MESH* m_parts[kPartCount] = {};
    KS_TRANSFORM3 m_startCapTransform;
    KS_TRANSFORM3 m_endCapTransform;
    KS_TRANSFORM3 m_trackTransform;
    KS_TRANSFORM3 m_fillTransform;
    float m_textureHeight = 0.0f;
    float m_trackLength = 0.0f;
    float m_fillLength = 0.0f;
    float m_alpha = 1.0f;
    bool m_loaded = false;
};

} // namespace KES
