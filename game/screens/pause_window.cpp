/*
 * Pauses the level while the pause menu is up and sends one command when it has gone. onButton
 * stores the pressed button, then hides the window directly or through a confirm question. The
 * command itself waits for onHidden, which picks it by the stored button. Buttons that make no
 * sense for a level opened from the command line are hidden at show time, and the rest close up
 * around the middle of the column.
 */
#include "game/screens/pause_window.h"

#include "engine/core/application.h"
#include "engine/data/property_map.h"
#include "engine/gui/gui_object.h"
#include "engine/gui/gui_root.h"
#include "engine/gui/window_manager.h"
#include "game/logic/game.h"
#include "game/screens/game_action.h"
#include "game/screens/screen_factory.h"

void SG_WINDOW_PAUSE::onShowBegin()
{
    doGameAction("level_pause");
    // A level opened from the command line has nowhere to go back to and is
    // not restarted from here: those buttons would do nothing.
    const bool fromCommandLine = gOptionsMap && gOptionsMap->has("level");
    // Visibility has to be settled before closeUpButtons, which places buttons by their visible
    // flag.
    for (int id : {kRestart, kLevels, kMainMenu})
        showButton(m_guiRoot, id, !fromCommandLine);
    closeUpButtons();
}

// If one of the five buttons or its transform is missing, nothing is moved and no heights are
// stored.
void SG_WINDOW_PAUSE::closeUpButtons()
{
    const int ids[] = {kResume, kRestart, kOptions, kLevels, kMainMenu};
    std::vector<KES::KS_TRANSFORM3*> places;
    std::vector<KES::KS_TRANSFORM3*> shown;
    for (int id : ids)
    {
        KES::KC_GUI_OBJECT* button = m_guiRoot->findById(id);
        if (button == nullptr || button->getTransform() == nullptr)
            return;
        places.push_back(button->getTransform());
        if (button->isVisible())
            shown.push_back(button->getTransform());
    }
    // Heights are taken once, because later shows may find the buttons already moved.
    if (m_buttonRows.empty())
        for (const KES::KS_TRANSFORM3* place : places)
            m_buttonRows.push_back(place->position.y);
    if (shown.empty())
        return;
    // The rows' own spacing, the group centred where the full column is.
    const float step = (m_buttonRows.back() - m_buttonRows.front()) / float(m_buttonRows.size() - 1);
    const float middle = 0.5f * (m_buttonRows.front() + m_buttonRows.back());
    // With rows at 100, 150, 200, 250 and 300, step is 50 and middle is 200. If just resume and
    // options are shown, first is 200 - 25 = 175, and they land at 175 and 225.
    const float first = middle - 0.5f * step * float(shown.size() - 1);
    if (shown.size() == places.size())
    {
        // The full set gets its stored heights back exactly, so uneven spacing in the file
        // survives.
        for (size_t i = 0; i < places.size(); ++i)
            places[i]->position.y = m_buttonRows[i];
        return;
    }
    for (size_t i = 0; i < shown.size(); ++i)
        shown[i]->position.y = first + step * float(i);
}

void SG_WINDOW_PAUSE::ask(const char* confirmName)
{
    // A level opened straight from the command line has nowhere to go back to.
    if (gOptionsMap && gOptionsMap->has("level"))
        return;
    KCWindowManager* windows = screensWindows();
    if (windows && windows->find(confirmName))
    {
        windows->showConfirm(confirmName, this, &SG_WINDOW_PAUSE::onAnswer);
        return;
    }
    // A missing question counts as a yes.
    hideScreen(m_name);
}

void SG_WINDOW_PAUSE::onAnswer(void* self, bool yes)
{
    // A no leaves the pause menu open, and the next button press overwrites m_lastButton.
    if (yes)
        hideScreen(static_cast<SG_WINDOW_PAUSE*>(self)->m_name);
}

void SG_WINDOW_PAUSE::onButton(int widgetId)
{
    // Stored before anything else, since onHidden may run as a result of the hide below. Options
    // has no command there.
    m_lastButton = widgetId;
    switch (widgetId)
    {
    case kResume:
        hideScreen(m_name);
        return;
    case kRestart:
        ask(gScreenNames::kGameplayRestartConfirm);
        return;
    case kOptions:
        showScreen(gScreenNames::kOptions);
        return;
    case kLevels:
        ask(gScreenNames::kGameplayLevelsConfirm);
        return;
    case kMainMenu:
        ask(gScreenNames::kGameplayMenuConfirm);
        return;
    default:
        return;
    }
}

void SG_WINDOW_PAUSE::onHidden()
{
    switch (m_lastButton)
    {
    case kResume:
        doGameAction("level_resume");
        break;
    case kRestart:
        doGameAction("level_restart");
        break;
    case kLevels:
        doGameAction("level_close_levels");
        if (gcGame* game = screensGame())
            game->showAd("LevelGameToMainMenu");
        break;
    case kMainMenu:
        doGameAction("level_close_main_menu");
        break;
    default:
        break;
    }
}
