#pragma once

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

    int m_lastButton = 0;
};
