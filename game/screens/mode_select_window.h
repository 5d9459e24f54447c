#pragma once

#include <string>

#include "engine/core/listener.h"
#include "engine/gui/window.h"

class KCTutorialStep;

// "mode_select": the easy and hard totals of the current player and the
// choice of difficulty; hard opens once the second easy pack has. A player
// who has not passed the tutorial starts it here, and its steps disable the
// widgets they name while they run.
class SG_WINDOW_GAME_MODE : public KCWindow, public KES::gListener
{
  public:
    SG_WINDOW_GAME_MODE();

    enum Button
    {
        kBack = 1,
        kEasy = 2,
        kHard = 3
    };
    static constexpr int kEasyScoreLabel = 4;
    static constexpr int kHardScoreLabel = 5;

    bool isBackToMenu() const { return m_backToMenu; }
    const std::wstring& getEasyTemplate() const { return m_easyTemplate; }

  protected:
    void onShowBegin() override;
    void onHideBegin() override;
    void onButton(int widgetId) override;

  private:
    static void onLockClicked(void* self, int widgetId);
    static void onTutorialStepStarted(void* self, KCTutorialStep* step);
    static void onTutorialStepCompleted(void* self, KCTutorialStep* step);
    void enableTutorialWidgets(KCTutorialStep* step, bool enabled);

    bool m_backToMenu = true;
    std::wstring m_easyTemplate;
    std::wstring m_hardTemplate;
};
