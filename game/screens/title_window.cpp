/*
 * Runs the main menu and its greeting banner. A menu button leads to another window, in most cases
 * after the title, banner and logo have hidden together. Play, options and shop need a current
 * player: without one the name entry opens first, m_nameButton remembers the button, and
 * onNameEntered continues that route once a profile exists. Options and shop get a way back to the
 * main menu, on their own return stacks or in the hide phase. The banner prepares its fonts and
 * hover size on opening, changes colour as the pointer moves, and checks at each draw whether the
 * player has changed.
 */
#include "game/screens/title_window.h"

#include <pugixml.hpp>

#include "engine/core/ad_manager.h"
#include "engine/core/application.h"
#include "engine/core/text.h"
#include "engine/data/string_table.h"
#include "engine/graphics/font_manager.h"
#include "engine/graphics/text_mesh.h"
#include "engine/gui/gui_input.h"
#include "engine/gui/gui_object.h"
#include "engine/gui/gui_root.h"
#include "engine/gui/window_editbox.h"
#include "engine/gui/window_manager.h"
#include "game/logic/game.h"
#include "game/logic/game_context.h"
#include "game/logic/player.h"
#include "game/logic/player_list.h"
#include "game/screens/options_window.h"
#include "game/screens/screen_factory.h"
#include "game/screens/shop_window.h"

namespace
{

// A yes only clears the running flag, so ending is left to the application and nothing is torn
// down inside this callback. A no changes nothing.
void onQuitAnswer(void*, bool yes)
{
    if (yes && gApplication)
        gApplication->m_running = false;
}

// Runs once, when the window that the title left for has hidden: the main
// menu comes back, and the window forgets the way back, so that a later
// opening from elsewhere (options from the pause menu) stays where it is.
void returnOnceHidden(void*, KCWindow* window)
{
    window->setPhaseCallback(KCWindow::kPhaseHidden, nullptr, nullptr);
    returnToMainMenu(nullptr);
}

// Shows a window that the title group hid itself for; hiding it leads back
// to the main menu. The screens that keep a return-entry stack of their own
// take it there once they exist; until then the hide phase carries it.
void showAwayFromTitle(const char* name)
{
    if (KCWindow* window = showScreen(name))
        window->setPhaseCallback(KCWindow::kPhaseHidden, nullptr, &returnOnceHidden);
}

// Without a string table the key itself is shown, for example "label_change_player".
std::wstring localized(const char* key)
{
    std::wstring out;
    if (KCStringTable* strings = gGameContext::getStringTable())
        strings->getWide(out, key);
    else
        out = utf8ToWide(key);
    return out;
}

} // namespace

void askToQuit()
{
    if (KCWindowManager* windows = screensWindows())
        windows->showConfirm(gScreenNames::kTitleExit, nullptr, &onQuitAnswer);
}

// Title ----------------------------------------------------------------------

void SG_WINDOW_TITLE::onShowBegin()
{
    showScreen(gScreenNames::kTitleTop);
    showScreen(gScreenNames::kTitleLogo);
}

// Tied to the start of the hide and not its end, so the banner and the logo leave together with
// the title.
void SG_WINDOW_TITLE::onHideStarted()
{
    hideScreen(gScreenNames::kTitleTop);
    hideScreen(gScreenNames::kTitleLogo);
}

// Hides the banner and the logo by name as well, and so does not depend on when the title's own
// hide reaches onHideStarted.
void SG_WINDOW_TITLE::hideTitleGroup()
{
    hideScreen(m_name);
    hideScreen(gScreenNames::kTitleTop);
    hideScreen(gScreenNames::kTitleLogo);
}

void SG_WINDOW_TITLE::askForName(int button)
{
    KCWindow* entry = showScreen(gScreenNames::kPlayerEnterName);
    auto* editbox = dynamic_cast<KCWindow_Editbox*>(entry);
    if (!editbox)
        return;
    // The error widget is hidden at each opening, so that a message from an earlier attempt does
    // not greet the player.
    m_nameError = entry->getGuiRoot()->findById(kNameErrorWidget);
    if (m_nameError)
        m_nameError->setVisible(false);
    // The result callback receives only the window pointer, the answer and the name, so the button
    // has to be kept here for onNameEntered.
    m_nameButton = button;
    editbox->setValidator(this, &SG_WINDOW_TITLE::acceptName);
    editbox->setResultCallback(this, &SG_WINDOW_TITLE::onNameEntered);
}

// Accepts a name that no existing profile has. Without a player list there is nothing to clash
// with, and the name passes.
bool SG_WINDOW_TITLE::acceptName(void*, const std::wstring& name)
{
    const KCPlayerList* players = gGameContext::getPlayerList();
    return !players || players->findByName(name) == nullptr;
}

// Each button other than kOptions leads to the shop. The window is looked up before it is shown;
// if it is not found, both casts give null and the hide-phase route is taken. The entry carries
// this window as its data, but returnToMainMenu ignores it.
void SG_WINDOW_TITLE::showWithReturn(int button)
{
    // The options and the shop take the way back on their return-entry
    // stacks; a window of another class carries it in its hide phase.
    const char* name = button == kOptions ? gScreenNames::kOptions : gScreenNames::kShop;
    KCWindow* window = screensWindows() ? screensWindows()->find(name) : nullptr;
    if (auto* options = dynamic_cast<SG_WINDOW_OPTIONS*>(window))
    {
        showScreen(name);
        options->pushReturnEntry(gReturnEntry{this, &returnToMainMenu});
        return;
    }
    if (auto* shop = dynamic_cast<SG_WINDOW_SHOP*>(window))
    {
        showScreen(name);
        shop->pushReturnEntry(gReturnEntry{this, &returnToMainMenu});
        return;
    }
    showAwayFromTitle(name);
}

// Continues the route that askForName interrupted. With the shop button, a refusal closes the
// entry and brings the menu back, while an accepted name creates the profile and goes on to
// showWithReturn. After a refused Play the title is still on screen, so there is nothing to
// restore.
void SG_WINDOW_TITLE::onNameEntered(void* user, bool accepted, const std::wstring& name)
{
    auto* self = static_cast<SG_WINDOW_TITLE*>(user);
    const int button = self->m_nameButton;
    gcGame* game = screensGame();
    if (!accepted)
    {
        // Options and shop hid the menu before asking: bring it back.
        if (button != kPlay)
        {
            hideScreen(gScreenNames::kPlayerEnterName);
            if (game)
                game->showMainMenu(false);
        }
        return;
    }
    if (!game)
        return;
    gPlayer_Solitaire* profile = game->createPlayer(name);
    if (!profile)
        return;
    // The profile becomes current and is saved before the next window opens, so that window finds
    // a player.
    game->selectPlayer(profile);
    game->save();
    if (button == kPlay)
    {
        // Play asked for the name with the title still showing, so it is hidden only now; options
        // and shop hid it beforehand.
        showScreen(gScreenNames::kModeSelect);
        hideScreen(self->m_name);
        return;
    }
    self->showWithReturn(button);
}

void SG_WINDOW_TITLE::onButton(int widgetId)
{
    const bool hasPlayer = gGameContext::getCurrentPlayer() != nullptr;
    switch (widgetId)
    {
    case kPlay:
        if (!hasPlayer)
        {
            askForName(kPlay);
            return;
        }
        hideScreen(m_name);
        showScreen(gScreenNames::kModeSelect);
        return;
    case kOptions:
    case kShop:
        // The menu goes before the name is asked, which is why onNameEntered has to bring it back
        // on a refusal.
        hideTitleGroup();
        if (!hasPlayer)
        {
            askForName(widgetId);
            return;
        }
        showWithReturn(widgetId);
        return;
    case kExit:
        askToQuit();
        return;
    case kTrophies:
        hideTitleGroup();
        // The trophy pages go back to the main menu when they hide.
        showScreen(gScreenNames::kTrophy);
        return;
    case kHelp:
        showScreen(gScreenNames::kHelp);
        return;
    case kPlayers:
        hideTitleGroup();
        showScreen(gScreenNames::kPlayerList);
        return;
    case kOfferWall:
        // The same provider number that the shop window closes when it hides.
        KCAdManager::instance()->openProvider(9);
        return;
    default:
        return;
    }
}

// Banner ---------------------------------------------------------------------

void SG_WINDOW_TITLE_TOP::onSettings(const pugi::xml_node& element)
{
    // A missing attribute leaves the member's default from the class in place.
    if (const pugi::xml_attribute a = element.attribute("text_color"))
        m_textColor.setFromHex(a.as_string());
    if (const pugi::xml_attribute a = element.attribute("text_color_highlight"))
        m_highlightColor.setFromHex(a.as_string());
    if (const pugi::xml_attribute a = element.attribute("font_big"))
        m_bigFontName = a.as_string();
    if (const pugi::xml_attribute a = element.attribute("font_med"))
        m_mediumFontName = a.as_string();
    if (const pugi::xml_attribute a = element.attribute("shift_x"))
        m_shiftX = a.as_int();
    if (const pugi::xml_attribute a = element.attribute("shift_y"))
        m_shiftY = a.as_int();
    // Must come after the colours are read: otherwise the banner would draw in the default colour
    // until the pointer moved or the focus was lost.
    m_currentColor = m_textColor;
}

void SG_WINDOW_TITLE_TOP::onGuiLoaded(const pugi::xml_node&)
{
    KES::KC_GUI_OBJECT* widget = m_guiRoot->findById(1);
    // Points into the widget, which the banner does not own. Null when the tree lacks widget 1;
    // hoverArea then falls back to the window's own transform.
    m_anchor = widget ? widget->getTransform() : nullptr;
}

void SG_WINDOW_TITLE_TOP::onOpen()
{
    KCFontManager* fonts = gGameContext::getFontManager();
    m_bigFont = fonts ? fonts->getFont(m_bigFontName) : nullptr;
    m_mediumFont = fonts ? fonts->getFont(m_mediumFontName) : nullptr;
    m_changePlayerText = localized("label_change_player");
    // Without a medium font there is nothing to measure: no hover area.
    m_halfWidth = 0.0f;
    m_halfHeight = 0.0f;
    if (m_bigFont && m_mediumFont)
    {
        m_halfWidth = 0.5f * float(m_mediumFont->lineWidth(m_changePlayerText));
        m_halfHeight = 0.5f * float(m_mediumFont->getLineHeight());
    }
}

void SG_WINDOW_TITLE_TOP::refresh()
{
    m_greeting = localized("title_txt_hello_player");
    const gPlayer_Solitaire* player = gGameContext::getCurrentPlayer();
    // Remembered so that draw() can notice a change of player by comparing pointers.
    m_shownPlayer = player;
    m_playerName = player ? player->getName() : localized("profiles_txt_default_name");
}

// Centres the area on the anchor's x and puts it one big-font line below the anchor, with a small
// extra drop. With the anchor at (400, 100), half sizes 100 and 11 and a big line of 40, cy is
// 107.7 and the area is 300 to 500 across and 136 to 158 down, fractions cut off.
void SG_WINDOW_TITLE_TOP::hoverArea(int& left, int& top, int& right, int& bottom) const
{
    KES::KS_TRANSFORM3 world;
    if (m_anchor)
        m_anchor->composeWithParents(world);
    else if (m_currentTransform)
        m_currentTransform->composeWithParents(world);
    const float x = world.position.x;
    const float cy = world.position.y + 0.7f * m_halfHeight;
    const float line = m_bigFont ? float(m_bigFont->getLineHeight()) : 0.0f;
    left = int(x - m_halfWidth);
    right = int(x + m_halfWidth);
    top = int(cy - m_halfHeight + line);
    bottom = int(cy + m_halfHeight + line);
}

KES::KS_GUI_EVENT* SG_WINDOW_TITLE_TOP::onPointerMove()
{
    // The base class still handles the widgets, but its result is dropped: this method returns
    // null in every case.
    KCWindow::onPointerMove();
    if (!m_bigFont)
        return nullptr;
    int left = 0, top = 0, right = 0, bottom = 0;
    hoverArea(left, top, right, bottom);
    float px = 0.0f, py = 0.0f;
    guiPointerPosition(px, py);
    // The comparisons are strict, so an area of zero width contains no pointer. This is how a
    // missing medium font turns the highlight off.
    const bool inside = px > float(left) && px < float(right) && py > float(top) && py < float(bottom);
    m_currentColor = inside ? m_highlightColor : m_textColor;
    return nullptr;
}

// No further pointer move may arrive after the focus is gone, so the highlight is cleared here.
void SG_WINDOW_TITLE_TOP::onFocusLost()
{
    m_currentColor = m_textColor;
}

void SG_WINDOW_TITLE_TOP::draw()
{
    KCWindow::draw();
    // Checked before the text is drawn, so a new player's name appears in the same frame.
    if (gGameContext::getCurrentPlayer() != m_shownPlayer)
        refresh();
    if (!m_bigFont)
        return;
    m_bigFont->setHotSpot(4);
    m_bigFont->setColor(m_currentColor);
    const KES::KS_VECTOR3f& at = m_currentTransform->position;
    // The greeting is itself the format string and the name its argument, so a translated greeting
    // needs a place for the name.
    m_bigFont->drawFormat(at.x + float(m_shiftX), at.y + float(m_shiftY), m_greeting.c_str(), m_playerName);
}

void SG_WINDOW_TITLE_TOP::onButton(int widgetId)
{
    // The banner's quit widget has to carry the same id as the title's, 3.
    if (widgetId == SG_WINDOW_TITLE::kExit)
        askToQuit();
}
