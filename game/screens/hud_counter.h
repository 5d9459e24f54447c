#pragma once

#include <deque>
#include <string>

#include "engine/core/value_types.h"
#include "game/screens/hud_base.h"

namespace KES
{
class G_ANIMATION;
class KC_GUI_WLABEL;
} // namespace KES

// Setting keys of a counter's fly-off, read from the HUD's properties.
extern const char* const kHudEffectLink;
extern const char* const kHudEffectTime;
extern const char* const kHudEffectShift;
extern const char* const kHudEffectColorStart;
extern const char* const kHudEffectColorEnd;
extern const char* const kHudEffectText;

// A HUD counter that flies a short text (the gain) off its label 4 each time
// the watched value grows while the window is shown; gains that come while a
// text flies wait their turn.
class gcHUD_Counter : public gcHUD_Base
{
  public:
    void onPropertyChanged(const std::string& name, KES::gPlist* dictionary) override;

    const std::deque<std::wstring>& flyQueue() const { return m_queue; }
    KES::KC_GUI_WLABEL* flyLabel() const { return m_flyLabel; }
    const KES::KS_VECTOR3f& flyStart() const { return m_flyStart; }
    const KES::KS_VECTOR3f& flyEnd() const { return m_flyEnd; }
    float flyTime() const { return m_flyTime; }
    int lastValue() const { return m_last; }

    // "AARRGGBB" in base 16, each channel over 255.
    static KES::KS_COLORf parseColor(const std::string& text);

  protected:
    void onGuiLoaded(const pugi::xml_node& element) override;
    void onSettings(const pugi::xml_node& element) override;
    void onShowBegin() override;

  private:
    void startFirst();
    static void onFlyColor(void* self, KES::KS_COLORf* color);
    static void onFlyEnded(void* self);

    KES::KS_VECTOR3f m_flyStart;
    KES::KS_VECTOR3f m_flyEnd;
    float m_flyTime = 1.0f;
    KES::KS_COLORf m_startColor{1.0f, 1.0f, 1.0f, 1.0f};
    KES::KS_COLORf m_endColor{1.0f, 1.0f, 1.0f, 0.0f};
    int m_last = 0;
    std::wstring m_format;
    KES::KC_GUI_WLABEL* m_flyLabel = nullptr;
    std::deque<std::wstring> m_queue;
};

// The multiplier: a counter whose image 1 shows the frame that the filled
// part of the current block ("multipler_percent") picks.
class gcHUD_Multipler : public gcHUD_Counter
{
  public:
    void onPropertyChanged(const std::string& name, KES::gPlist* dictionary) override;
    KES::G_ANIMATION* animation() const { return m_animation; }

  protected:
    void onOpen() override;

  private:
    KES::G_ANIMATION* m_animation = nullptr;
};
