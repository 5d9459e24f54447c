/*
 * Shows the current player's two score totals and turns a button press into a difficulty and a
 * next screen. The buttons only record the outcome in m_backToMenu and hide the window;
 * onHideBegin then reads the flag and opens either the main menu or the pack screen. Tutorial
 * events reach the window through the listener set up in the constructor and switch widgets off
 * and on around a step.
 */
#include "game/screens/mode_select_window.h"

#include "engine/core/event_dispatcher.h"
#include "engine/gui/gui_object.h"
#include "engine/gui/gui_root.h"
#include "engine/gui/label.h"
#include "engine/gui/tutorial_sequence.h"
#include "engine/gui/tutorial_step.h"
#include "engine/gui/window_manager.h"
#include "game/logic/game.h"
#include "game/logic/game_context.h"
#include "game/logic/game_events.h"
#include "game/logic/player.h"
#include "game/screens/screen_factory.h"

namespace
{

// The label's first text is its template for the window's whole life.
void showScore(KCGuiRoot* gui, int id, std::wstring& format, int score)
{
    auto* label = dynamic_cast<KES::KC_GUI_WLABEL*>(gui->findById(id));
    if (!label)
        return;
    // formatText replaces what the label shows, so the template is captured before the first call.
    // Reading the label again at a later show would return the finished text with the old score in
    // it.
    if (format.empty())
        format = label->getText();
    label->formatText(format, score);
}

} // namespace

SG_WINDOW_GAME_MODE::SG_WINDOW_GAME_MODE()
{
    bindGameEvent<kEventTutorialStepStarted>(*this, this, &SG_WINDOW_GAME_MODE::onTutorialStepStarted);
    bindGameEvent<kEventTutorialStepCompleted>(*this, this, &SG_WINDOW_GAME_MODE::onTutorialStepCompleted);
    if (KCEventDispatcher* dispatcher = gGameContext::getEventDispatcher())
        dispatcher->addListener(this);
}

void SG_WINDOW_GAME_MODE::onShowBegin()
{
    gPlayer_Solitaire* player = gGameContext::getCurrentPlayer();
    if (!player)
        return;
    showScore(m_guiRoot, kEasyScoreLabel, m_easyTemplate, player->getEasyScore());
    showScore(m_guiRoot, kHardScoreLabel, m_hardTemplate, player->getHardScore());
    KCTutorialSequence* tutorial = gGameContext::getTutorial();
    if (tutorial != nullptr && !player->m_passedTutorial)
        tutorial->goToStep(0);
}

void SG_WINDOW_GAME_MODE::onButton(int widgetId)
{
    gPlayer_Solitaire* player = gGameContext::getCurrentPlayer();
    switch (widgetId)
    {
    case kBack:
        // The flag is set before the hide because onHideBegin reads it to choose the next screen.
        m_backToMenu = true;
        hideScreen(m_name);
        return;
    case kEasy:
        // Reached only with a current player; without one the button only
        // hides, which leads back to the menu.
        if (!player)
        {
            m_backToMenu = true;
            hideScreen(m_name);
            return;
        }
        player->setDifficulty(gPlayer_Solitaire::kListEasy);
        m_backToMenu = false;
        hideScreen(m_name);
        return;
    case kHard:
        if (!player)
            return;
        // While hard is closed this window stays up under the lock window, and neither the
        // difficulty nor m_backToMenu changes.
        if (player->isSecondEasyPackOpen())
        {
            player->setDifficulty(gPlayer_Solitaire::kListHard);
            m_backToMenu = false;
            hideScreen(m_name);
            return;
        }
        if (KCWindow* lock = showScreen(gScreenNames::kModeSelectPackLock))
            lock->setWidgetEventCallback(KES::kGuiEventClicked, this, &SG_WINDOW_GAME_MODE::onLockClicked);
        return;
    default:
        return;
    }
}

void SG_WINDOW_GAME_MODE::onLockClicked(void*, int)
{
    hideScreen(gScreenNames::kModeSelectPackLock);
}

void SG_WINDOW_GAME_MODE::enableTutorialWidgets(KCTutorialStep* step, bool enabled)
{
    if (step == nullptr)
        return;
    // Start and completion walk the same disable list, so completing a step enables each widget
    // found there, whatever its state was before the step.
    for (KES::KC_GUI_OBJECT* widget : tutorialWidgets(step->getDisableList(), m_name, m_guiRoot))
        widget->setEnabled(enabled);
}

void SG_WINDOW_GAME_MODE::onTutorialStepStarted(void* self, KCTutorialStep* step)
{
    static_cast<SG_WINDOW_GAME_MODE*>(self)->enableTutorialWidgets(step, false);
}

void SG_WINDOW_GAME_MODE::onTutorialStepCompleted(void* self, KCTutorialStep* step)
{
    static_cast<SG_WINDOW_GAME_MODE*>(self)->enableTutorialWidgets(step, true);
}

void SG_WINDOW_GAME_MODE::onHideBegin()
{
    // The choice is copied first because the member is reset before it is used. After kEasy, for
    // example, back is false and the packs open, while the member already stands at true for the
    // next hide.
    const bool back = m_backToMenu;
    // Any later hide that no difficulty button caused leads to the menu.
    m_backToMenu = true;
    if (back)
    {
        if (gcGame* game = screensGame())
            game->showMainMenu(false);
    }
    else
        showScreen(gScreenNames::kPacks);
}
