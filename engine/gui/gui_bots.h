#pragma once

#include "engine/gui/bot.h"

namespace KES
{
class KC_GUI_OBJECT;
}

// What both fades share: the widget, the duration, and a fade of the
// widget tree's alpha run as a child bot.
class KCBot_GuiFade : public KCBot
{
  protected:
    KCBot_GuiFade(KES::KC_GUI_OBJECT* widget, float duration, float delay);

    // Starts the child bot that takes the tree's alpha from one value to the
    // other over the duration.
    void startFade(float from, float to);

    KES::KC_GUI_OBJECT* m_widget = nullptr;
    float m_duration = 0.0f;

  private:
    static void setAlpha(void* self, float* alpha);
};

// Fades a widget tree in: hidden with alpha 0 from construction, made
// visible when it starts and faded to alpha 1 over its duration.
class KCBot_GuiShow : public KCBot_GuiFade
{
  public:
    KCBot_GuiShow(KES::KC_GUI_OBJECT* widget, float duration, float delay);

  protected:
    void onStart() override;
    // -113 once the fade is over.
    int tick(float dt) override;
    // Visible at alpha 1 at once; the fade is dropped so that it cannot
    // bring the alpha down again afterwards.
    void finish() override;
};

// Fades a widget tree out over its duration and hides it at the end; a
// duration of 0 hides it as soon as it starts.
class KCBot_GuiHide : public KCBot_GuiFade
{
  public:
    KCBot_GuiHide(KES::KC_GUI_OBJECT* widget, float duration, float delay);

  protected:
    void onStart() override;
    // 0 while the fade runs; then hides the widget and returns -113.
    int tick(float dt) override;
    // Hidden at alpha 0 at once; the fade is dropped.
    void finish() override;
};
