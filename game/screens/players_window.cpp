/*
 * Lets the player pick, create and delete profiles. Showing the screen fills the list from the
 * player list, selects a row and then sets the buttons, in that order because each step reads what
 * the one before left. Creating and deleting both go through another window and finish in a static
 * callback, which repeats those steps and saves the game. Selecting a row does not switch profiles
 * by itself; that happens in choose.
 */
#include "game/screens/players_window.h"

#include "engine/gui/button.h"
#include "engine/gui/gui_root.h"
#include "engine/gui/list_box.h"
#include "engine/gui/window_editbox.h"
#include "engine/gui/window_manager.h"
#include "game/logic/game.h"
#include "game/logic/game_context.h"
#include "game/logic/player.h"
#include "game/logic/player_list.h"
#include "game/screens/confirm_ex_window.h"
#include "game/screens/screen_factory.h"

namespace
{
const char* const kConfirmDelete = "player_confirm_delete";
} // namespace

void SG_WINDOW_PLAYERS::onGuiLoaded(const pugi::xml_node&)
{
    // A widget that is missing or of another type becomes null here, and the methods below check
    // for that. OK needs no pointer, as it is handled by id alone.
    m_list = dynamic_cast<KES::KC_GUI_LISTBOX*>(m_guiRoot->findById(kList));
    m_newButton = dynamic_cast<KES::KC_GUI_BUTTON5*>(m_guiRoot->findById(kNew));
    m_deleteButton = dynamic_cast<KES::KC_GUI_BUTTON5*>(m_guiRoot->findById(kDelete));
    m_spareButton = dynamic_cast<KES::KC_GUI_BUTTON5*>(m_guiRoot->findById(kSpare));
}

void SG_WINDOW_PLAYERS::onShowStarted()
{
    fillList();
    selectCurrentRow();
    setButtonStates();
}

void SG_WINDOW_PLAYERS::onHidden()
{
    returnToMainMenu(nullptr);
}

void SG_WINDOW_PLAYERS::onButton(int widgetId)
{
    switch (widgetId)
    {
    case kNew:
        newProfile();
        return;
    case kDelete:
        deleteSelected();
        return;
    case kOk:
        choose();
        return;
    default:
        return;
    }
}

void SG_WINDOW_PLAYERS::fillList()
{
    if (!m_list)
        return;
    m_list->clear();
    if (const KCPlayerList* players = gGameContext::getPlayerList())
        for (const std::wstring& name : players->getNames())
            m_list->addRow(name);
}

void SG_WINDOW_PLAYERS::selectCurrentRow()
{
    const KCPlayerList* players = gGameContext::getPlayerList();
    if (!m_list || !players || players->getCount() == 0)
        return;
    const gPlayer_Solitaire* current = gGameContext::getCurrentPlayer();
    // Call this after fillList: row 0 is read because the player count is above zero, without a
    // look at the list's own rows.
    m_list->selectRowByText(current ? current->getName() : m_list->getRowText(0));
}

void SG_WINDOW_PLAYERS::setButtonStates()
{
    if (!m_list)
        return;
    if (m_deleteButton)
    {
        // Delete needs a selected row.
        if (m_list->getSelectedText())
            m_deleteButton->setNormalState();
        else
            m_deleteButton->setDisabledState();
    }
    if (m_newButton)
    {
        // New needs a free row: with a maximum of 5, four rows leave it enabled and five disable
        // it.
        if (m_list->getRowCount() < size_t(m_list->getMaxRows()))
            m_newButton->setNormalState();
        else
            m_newButton->setDisabledState();
    }
}

// The profile is found by the selected row's text. With no selection or no match, selectPlayer is
// called with null; without a list the window just hides.
void SG_WINDOW_PLAYERS::choose()
{
    hideScreen(m_name);
    if (!m_list)
        return;
    gPlayer_Solitaire* profile = nullptr;
    const KCPlayerList* players = gGameContext::getPlayerList();
    if (const std::wstring* name = m_list->getSelectedText())
        profile = players ? players->findByName(*name) : nullptr;
    if (gcGame* game = screensGame())
        game->selectPlayer(profile);
}

void SG_WINDOW_PLAYERS::newProfile()
{
    if (!m_list)
        return;
    KCWindow* entry = showScreen(gScreenNames::kPlayerEnterName);
    if (!entry)
        return;
    // The warning belongs to the entry window's tree, not to this one. It is hidden at once so
    // that an earlier duplicate does not still show.
    m_nameError = entry->getGuiRoot()->findById(kNameErrorWidget);
    if (m_nameError)
        m_nameError->setVisible(false);
    auto* editbox = dynamic_cast<KCWindow_Editbox*>(entry);
    if (!editbox)
        return;
    editbox->setResultCallback(this, &SG_WINDOW_PLAYERS::onNameEntered);
    editbox->setValidator(this, &SG_WINDOW_PLAYERS::acceptName);
    // The old limit has to be read before the new one is set, or onNameEntered would have nothing
    // to put back.
    m_previousNameLength = editbox->getMaxLength();
    editbox->setMaxLength(kNameLength);
}

// Refuses a name that a profile already has and shows the warning; another name hides the warning
// again. Names must stay unique because choosing and deleting find profiles by name.
bool SG_WINDOW_PLAYERS::acceptName(void* user, const std::wstring& name)
{
    auto* self = static_cast<SG_WINDOW_PLAYERS*>(user);
    const KCPlayerList* players = gGameContext::getPlayerList();
    if (players && players->findByName(name))
    {
        if (self->m_nameError)
            self->m_nameError->setVisible(true);
        return false;
    }
    if (self->m_nameError)
        self->m_nameError->setVisible(false);
    return true;
}

void SG_WINDOW_PLAYERS::onNameEntered(void* user, bool accepted, const std::wstring& name)
{
    auto* self = static_cast<SG_WINDOW_PLAYERS*>(user);
    KCWindowManager* windows = screensWindows();
    // The limit is put back before the answer is looked at, so cancelling restores it too.
    if (auto* editbox = dynamic_cast<KCWindow_Editbox*>(
            windows ? windows->find(gScreenNames::kPlayerEnterName) : nullptr))
        editbox->setMaxLength(self->m_previousNameLength);
    if (!accepted)
        return;
    gcGame* game = screensGame();
    // If the profile cannot be created, the list stays as it was and nothing is saved.
    if (!game || !game->createPlayer(name))
        return;
    self->fillList();
    if (self->m_list)
        self->m_list->selectRowByText(name);
    self->setButtonStates();
    game->save();
}

// The question shows the selected name but does not carry it to the answer: onDeleteAnswer reads
// the selection again. If the question window is missing or of another type, no callback is set
// and nothing is deleted.
void SG_WINDOW_PLAYERS::deleteSelected()
{
    if (!m_list || !m_list->getSelectedText())
        return;
    const std::wstring name = *m_list->getSelectedText();
    KCWindow* question = showScreen(kConfirmDelete);
    if (auto* confirm = dynamic_cast<SG_WINDOW_CONFIRM_EX*>(question))
    {
        confirm->setAnswerCallback(this, &SG_WINDOW_PLAYERS::onDeleteAnswer);
        confirm->setText(name);
    }
}

void SG_WINDOW_PLAYERS::onDeleteAnswer(void* user, bool yes)
{
    auto* self = static_cast<SG_WINDOW_PLAYERS*>(user);
    if (!yes || !self->m_list)
        return;
    const std::wstring* selected = self->m_list->getSelectedText();
    if (!selected)
        return;
    const std::wstring name = *selected;
    const gPlayer_Solitaire* current = gGameContext::getCurrentPlayer();
    // The current player is cleared before the removal, so the context does not go on pointing at
    // a profile that is being removed.
    if (current && current->getName() == name)
        gGameContext::setCurrentPlayer(nullptr);
    KCPlayerList* players = gGameContext::getPlayerList();
    if (!players || !players->removeByName(name))
        return;
    self->fillList();
    // When the current profile was the one deleted, this falls back to the first row. With A, B
    // and C and A current, deleting A selects B, which becomes current once the player confirms
    // with OK.
    self->selectCurrentRow();
    self->setButtonStates();
    if (gcGame* game = screensGame())
        game->save();
}
