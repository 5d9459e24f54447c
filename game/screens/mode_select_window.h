#pragma once

#include <string>

#include "engine/gui/window.h"

// "mode_select": the easy and hard totals of the current player and the
// choice of difficulty; hard opens once the second easy pack has.
class SG_WINDOW_GAME_MODE : public KCWindow
{
  public:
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

    bool m_backToMenu = true;
    std::wstring m_easyTemplate;
    std::wstring m_hardTemplate;
};
