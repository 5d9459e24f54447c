/*
 * Fades a widget tree in or out by running a float lerp as a child bot that writes the alpha
 * through a static callback. Each tick only watches m_bots: once it is empty the fade is over. A
 * null widget is tolerated, and the bot then runs its course without touching anything.
 */
#include "engine/gui/gui_bots.h"

#include "engine/gui/bot_lerp.h"
#include "engine/gui/gui_object.h"

KCBot_GuiFade::KCBot_GuiFade(KES::KC_GUI_OBJECT* widget, float duration, float delay)
    : KCBot(delay), m_widget(widget), m_duration(duration)
{
}

void KCBot_GuiFade::setAlpha(void* self, float* alpha)
{
    KCBot_GuiFade* bot = static_cast<KCBot_GuiFade*>(self);
    if (bot->m_widget)
        bot->m_widget->setAlphaTree(*alpha);
}

void KCBot_GuiFade::startFade(float from, float to)
{
    m_bots.add(new KCBot_LerpTick<float>(m_duration, from, to, this, &KCBot_GuiFade::setAlpha, 0.0f));
}

KCBot_GuiShow::KCBot_GuiShow(KES::KC_GUI_OBJECT* widget, float duration, float delay)
    : KCBot_GuiFade(widget, duration, delay)
{
    setName("bot_gui_show");
    if (m_widget)
    {
        // Hidden already here, so the tree does not show during the delay before onStart.
        m_widget->setVisible(false);
        m_widget->setAlphaTree(0.0f);
    }
}

void KCBot_GuiShow::onStart()
{
    if (m_widget)
    {
        m_widget->setVisible(true);
        m_widget->setAlphaTree(0.0f);
    }
    startFade(0.0f, 1.0f);
}

int KCBot_GuiShow::tick(float)
{
    return m_bots.empty() ? KES::RESULT_FINISHED : 0;
}

void KCBot_GuiShow::finish()
{
    // Dropped before the final values are written, so no later lerp tick can overwrite them.
    m_bots.clear();
    if (m_widget)
    {
        m_widget->setVisible(true);
        m_widget->setAlphaTree(1.0f);
    }
}

KCBot_GuiHide::KCBot_GuiHide(KES::KC_GUI_OBJECT* widget, float duration, float delay)
    : KCBot_GuiFade(widget, duration, delay)
{
    setName("bot_gui_hide");
}

void KCBot_GuiHide::onStart()
{
    if (m_duration <= 0.0f)
    {
        if (m_widget)
        {
            m_widget->setAlphaTree(0.0f);
            m_widget->setVisible(false);
        }
        // No lerp was added, so m_bots is left as it was and tick finishes as soon as it finds it
        // empty.
        return;
    }
    if (m_widget)
        m_widget->setAlphaTree(1.0f);
    startFade(1.0f, 0.0f);
}

int KCBot_GuiHide::tick(float)
{
    if (!m_bots.empty())
        return 0;
    // Hidden only after the lerp has gone, so the whole fade stays visible.
    if (m_widget)
        m_widget->setVisible(false);
    return KES::RESULT_FINISHED;
}

void KCBot_GuiHide::finish()
{
    m_bots.clear();
    if (m_widget)
    {
        m_widget->setAlphaTree(0.0f);
        m_widget->setVisible(false);
    }
}
