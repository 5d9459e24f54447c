#pragma once

#include <vector>

#include "engine/gui/window.h"

// "gameplay_pause": showing it pauses the level; the button that hid it
// sends one level command.
class SG_WINDOW_PAUSE : public KCWindow
{
  public:
    enum Button
    {
        kResume = 1,
        kRestart = 2,
        kOptions = 3,
        kLevels = 4,
        kMainMenu = 5
    };

    int getLastButton() const { return m_lastButton; }

  protected:
    void onShowBegin() override;
    void onHidden() override;
    void onButton(int widgetId) override;

  private:
    void ask(const char* confirmName);
    static void onAnswer(void* self, bool yes);

    // The shown buttons close up, in order, around the middle of the
    // file's column, so that hidden ones leave no gaps.
    void closeUpButtons();

    int m_lastButton = 0;
    // The heights the file gives buttons 1 to 5, taken at the first show.
    std::vector<float> m_buttonRows;
};
