#pragma once

#include <cstdint>
#include <string>

#include "engine/core/value_types.h"
#include "engine/gui/bot_container.h"
#include "engine/gui/gui_interfaces.h"
#include "engine/gui/hit_zone.h"

namespace KES
{

class KC_QUAD_MESH;

// A two-state box from a five-frame strip: frames 0-2 the unchecked box
// (normal, hover, pressed), frame 3 the check mark drawn over one of them.
class KC_GUI_CHECKBOX5 : public KC_GUI_CHECKBOX_INTERFACE
{
  public:
    enum : int32_t
    {
        kUnchecked = 0,
        kHover = 1,
        kPressed = 2,
        kChecked = 3
    };

    KC_GUI_CHECKBOX5(int32_t id, const std::string& textureName);
    ~KC_GUI_CHECKBOX5() override;

    void draw() override;
    KS_GUI_EVENT* onRelease() override;
    KS_GUI_EVENT* onPress() override;
    KS_GUI_EVENT* onPointerMove() override;
    void setSize(int32_t width, int32_t height) override;
    void loadResources() override;
    void releaseResources() override;
    void setAlpha(float alpha) override;
    bool isChecked() override { return m_state == kChecked; }
    // The second argument is accepted for the interface and ignored.
    void setChecked(bool checked, bool immediately) override;

    int32_t getState() const { return m_state; }
    bool isHover() const { return m_hover; }
    bool isPressed() const { return m_pressed; }
    bool isLoaded() const { return m_loaded; }
    KC_QUAD_MESH* getQuad() const { return m_quad; }
    const KC_HIT_ZONE& getHitZone() const { return m_hitZone; }

  private:
    void showFrame(int32_t frame);

    bool m_hover = false;
    bool m_pressed = false;
    KC_HIT_ZONE m_hitZone;
    std::string m_textureName;
    int32_t m_state = kUnchecked;
    KC_QUAD_MESH* m_quad = nullptr;
    bool m_loaded = false;
};

// A switch: a track with a thumb that slides between its two ends. It starts
// checked, with the thumb at the negative-x end.
class KC_GUI_CHECKBOX_IOS : public KC_GUI_CHECKBOX_INTERFACE
{
  public:
    static constexpr float kSlideSeconds = 0.3f;

    KC_GUI_CHECKBOX_IOS(int32_t id, const std::string& trackTextureName, const std::string& thumbTextureName);
    ~KC_GUI_CHECKBOX_IOS() override;

    KS_GUI_EVENT* update() override;
    void draw() override;
    KS_GUI_EVENT* onPress() override;
    void loadResources() override;
    void releaseResources() override;
    void setAlpha(float alpha) override;
    bool isChecked() override { return m_checked; }
    // Ignored before the first load, when nothing changes, or mid-slide.
    void setChecked(bool checked, bool immediately) override;

    bool isIdle() const { return m_idle; }
    bool isLoaded() const { return m_loaded; }
    KC_QUAD_MESH* getTrack() const { return m_track; }
    KC_QUAD_MESH* getThumb() const { return m_thumb; }
    const KS_VECTOR3f& getCheckedPosition() const { return m_checkedPosition; }
    const KS_VECTOR3f& getUncheckedPosition() const { return m_uncheckedPosition; }

  private:
    static void onSlideFinished(void* self);

    KC_HIT_ZONE m_hitZone;
    bool m_idle = true;
    bool m_checked = true;
    KS_VECTOR3f m_checkedPosition;
    KS_VECTOR3f m_uncheckedPosition;
    KC_QUAD_MESH* m_track = nullptr;
    KC_QUAD_MESH* m_thumb = nullptr;
    KS_TRANSFORM3 m_thumbTransform;
    std::string m_trackTextureName;
    std::string m_thumbTextureName;
    KCBotContainer m_bots;
    bool m_loaded = false;
};

} // namespace KES
