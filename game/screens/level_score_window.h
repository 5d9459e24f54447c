#pragma once

#include <map>
#include <string>

#include "engine/gui/window.h"
#include "game/logic/level_end_windows.h"

class KCParticles;

// "gameplay_score": a short popup over the level with the word for a throw
// or a bonus's text, a sound and an optional particle effect. It hides
// itself as soon as it is shown; its hide timing keeps it readable.
class SG_WINDOW_LEVEL_SCORE : public KCWindow, public gcScorePopup
{
  public:
    static constexpr int kTextLabel = 1;

    SG_WINDOW_LEVEL_SCORE() = default;
    // Its effect no longer follows it.
    ~SG_WINDOW_LEVEL_SCORE() override;

    void setBonusText(const std::wstring& text) override;
    // kind 0 strike, 1 spare, 2 other (a template formatted with count).
    void setThrowResult(int kind, int count) override;

    const std::string& getSound() const { return m_sound; }
    const std::map<std::string, std::string>& getSettings() const { return m_settings; }

  protected:
    void onSettings(const pugi::xml_node& element) override;
    void onShowBegin() override;
    void onShowStarted() override;
    void onShown() override;
    void onHidden() override;
    void onButton(int widgetId) override { (void)widgetId; }

  private:
    std::string setting(const std::string& key) const;
    // The library's effect named by "particles", or null.
    KCParticles* effect() const;

    std::map<std::string, std::string> m_settings;
    std::string m_sound;
};
