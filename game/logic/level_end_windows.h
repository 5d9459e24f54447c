#pragma once

#include <string>

// What the gameplay controller asks of the windows that end a throw and a
// level. The window classes live with the screens and implement these; the
// controller finds the window by name in the screens' window manager and
// asks it for the interface, so a window of another class is passed over.

// "gameplay_score": the short popup over the level.
class gcScorePopup
{
  public:
    virtual ~gcScorePopup() = default;
    // kind 0 strike, 1 spare, 2 other (a template formatted with count).
    virtual void setThrowResult(int kind, int count) = 0;
    virtual void setBonusText(const std::wstring& text) = 0;
};

// "gameplay_finish": the panel that ends a level.
class gcFinishPanel
{
  public:
    virtual ~gcFinishPanel() = default;
    // kind 0 strike, 1 spare, 2 other.
    virtual void setThrowResult(int kind, int count) = 0;
    // This attempt's result and the stored one, as the level texts show them.
    virtual void setResultTexts(const std::wstring& attempt, const std::wstring& stored) = 0;
};
