/*
 * Turns window documents into window objects and gives the screens their common helpers.
 * createGameWindow matches the root's _type against a fixed table, creates the window and loads
 * it; some types are entered in a separate registry by static initialisers. The helpers fetch the
 * game and the window manager from the game context at each call and do nothing when these are
 * absent, so screens can call them without checks of their own. The tutorial helpers translate
 * text entries into the widgets of one window.
 */
#include "game/screens/screen_factory.h"

#include <cstdlib>
#include <cstring>

#include <pugixml.hpp>

#include "engine/data/plist.h"
#include "engine/gui/gui_object.h"
#include "engine/gui/gui_root.h"
#include "engine/gui/window.h"
#include "engine/gui/window_editbox.h"
#include "engine/gui/window_manager.h"
#include "engine/gui/window_simple.h"
#include "game/logic/game.h"
#include "game/logic/game_context.h"
#include "game/screens/confirm_ex_window.h"
#include "game/screens/finish_panel.h"
#include "game/screens/help_credits_windows.h"
#include "game/screens/level_score_window.h"
#include "game/screens/levels_window.h"
#include "game/screens/mode_select_window.h"
#include "game/screens/offerwall_window.h"
#include "game/screens/options_window.h"
#include "game/screens/packs_window.h"
#include "game/screens/pause_window.h"
#include "game/screens/players_window.h"
#include "game/screens/shop_window.h"
#include "game/screens/title_window.h"
#include "game/screens/trophy_get_window.h"
#include "game/screens/trophy_window.h"

namespace gScreenNames
{
// These pointers are set at compile time, so static initialisers in other files can use them
// before main.
const char* const kTitle = "title";
const char* const kTitleTop = "title_top";
const char* const kTitleLogo = "title_logo";
const char* const kTitleExit = "title_exit";
const char* const kBackground = "window_background";
const char* const kBlackScreen = "window_black_screen";
const char* const kModeSelect = "mode_select";
const char* const kModeSelectPackLock = "mode_select_pack_lock";
const char* const kPacks = "packs";
const char* const kPackLock = "pack_lock";
const char* const kLevels = "levels";
const char* const kLevelsConfirmFromBegin = "levels_confirm_from_begin";
const char* const kOptions = "options";
const char* const kHelp = "help";
const char* const kCredits = "credits";
const char* const kPlayerList = "player_list";
const char* const kPlayerEnterName = "player_enter_name";
const char* const kShop = "shop";
const char* const kShopMoney = "shop_money";
const char* const kOfferwall = "offerwall";
const char* const kTrophy = "trophy";
const char* const kGameplayFinish = "gameplay_finish";
const char* const kGameplayScore = "gameplay_score";
const char* const kGameplayPause = "gameplay_pause";
const char* const kGameplayRestartConfirm = "gameplay_restart_confirm";
const char* const kGameplayLevelsConfirm = "gameplay_levels_confirm";
const char* const kGameplayMenuConfirm = "gameplay_menu_confirm";
} // namespace gScreenNames

namespace
{

// Gives each window type a function of the same signature, so that the table can hold them side by
// side.
template <class T> KCWindow* make()
{
    return new T();
}

struct FactoryEntry
{
    // Compared as a whole string, so "SG_WINDOW_LEVEL" does not catch "SG_WINDOW_LEVEL_SCORE".
    const char* type;
    KCWindow* (*create)();
};

// First match wins; the order matters only for that rule. A type found
// neither here nor in the registry makes no window.
const FactoryEntry kFactory[] = {
    {"SG_WINDOW_TITLE_TOP", &make<SG_WINDOW_TITLE_TOP>},
    {"SG_WINDOW_TITLE", &make<SG_WINDOW_TITLE>},
    {"SG_WINDOW_OPTIONS", &make<SG_WINDOW_OPTIONS>},
    {"SG_WINDOW_HELP", &make<SG_WINDOW_HELP>},
    {"SG_WINDOW_LEVEL", &make<SG_WINDOW_LEVEL>},
    {"G_WINDOW_SIMPLE", &make<KCWindow_Simple>},
    {"G_WINDOW_EDITBOX", &make<KCWindow_Editbox>},
    {"SG_WINDOW_PLAYERS", &make<SG_WINDOW_PLAYERS>},
    {"SG_WINDOW_CONFIRM_EX", &make<SG_WINDOW_CONFIRM_EX>},
    {"SG_WINDOW_GAME_MODE", &make<SG_WINDOW_GAME_MODE>},
    {"SG_WINDOW_PAUSE", &make<SG_WINDOW_PAUSE>},
    {"SG_WINDOW_CREDITS", &make<SG_WINDOW_CREDITS>},
    {"SG_FINISH_PANEL", &make<SG_FINISH_PANEL>},
    {"SG_WINDOW_LEVEL_SCORE", &make<SG_WINDOW_LEVEL_SCORE>},
    {"SG_WINDOW_SHOP", &make<SG_WINDOW_SHOP>},
    {"gcWindow_TrophyGet", &make<gcWindow_TrophyGet>},
};

// The registry's own screen types, entered before main.
const KCWindowCreator kPackCreator = gcWindow_Pack::registerType("SG_WINDOW_PACK");
const KCWindowCreator kOfferwallCreator = gcWindow_Offerwall::registerType("GG_WINDOW_OFFERWALL");
// This window type can be reached by two names: this one in the registry and "gcWindow_TrophyGet"
// in the table above.
const KCWindowCreator kTrophyGetCreator = gcWindow_TrophyGet::registerType("SG_WINDOW_TROPHY_GET");
const KCWindowCreator kTrophyCreator = gcWindow_Trophy::registerType("SG_WINDOW_TROPHY");

} // namespace

// The casts mark the creators as used; their work is done by their initialisers. Types that are
// just in the registry, such as "SG_WINDOW_PACK", get nullptr here, as do documents without _type
// or _name.
KCWindow* createGameWindow(const pugi::xml_document& document)
{
    (void)kPackCreator;
    (void)kOfferwallCreator;
    (void)kTrophyGetCreator;
    (void)kTrophyCreator;
    const pugi::xml_node root = document.document_element();
    const pugi::xml_attribute type = root.attribute("_type");
    if (!type || !root.attribute("_name"))
        return nullptr;
    for (const FactoryEntry& entry : kFactory)
    {
        if (std::strcmp(type.value(), entry.type) != 0)
            continue;
        KCWindow* window = entry.create();
        // The window is loaded before it is returned, so the caller receives it with its content
        // read.
        window->load(root);
        return window;
    }
    return nullptr;
}

void gReturnEntryStack::popAndRun()
{
    if (m_entries.empty())
        return;
    // The entry is copied and removed before its function runs, so that function may change the
    // stack itself. The last entry pushed runs first, and one without a function is simply
    // dropped.
    const gReturnEntry entry = m_entries.back();
    m_entries.pop_back();
    if (entry.fn)
        entry.fn(entry.data);
}

// The unused pointer gives this the shape of a callback with user data; the players screen calls
// it directly with nullptr.
void returnToMainMenu(void*)
{
    if (gcGame* game = screensGame())
        game->showMainMenu(false);
}

// An entry is the window's name, one separator character and a number. For window "packs",
// "packs.1" skips six characters and gives 1. An entry that is just the name, or starts
// differently, returns false and leaves id alone.
bool tutorialWidgetId(const std::string& entry, const std::string& windowName, int& id)
{
    if (windowName.empty() || entry.size() <= windowName.size() ||
        entry.compare(0, windowName.size(), windowName) != 0)
        return false;
    // The separator is not compared, and text that is no number gives 0. So "shop_money.4" tested
    // against "shop" reads "money.4" and yields 0, which tutorialWidgets drops when it finds the
    // tree's root.
    id = std::atoi(entry.c_str() + windowName.size() + 1);
    return true;
}

// Keeps the order of the entries and leaves out those for other windows or with unknown ids. A
// null tree gives an empty result.
std::vector<KES::KC_GUI_OBJECT*> tutorialWidgets(const std::vector<std::string>& entries,
                                                 const std::string& windowName, KCGuiRoot* gui)
{
    std::vector<KES::KC_GUI_OBJECT*> widgets;
    if (gui == nullptr)
        return widgets;
    for (const std::string& entry : entries)
    {
        int id = 0;
        if (!tutorialWidgetId(entry, windowName, id))
            continue;
        // The tree's root carries id 0 too, but it is no widget of the layout.
        KES::KC_GUI_OBJECT* widget = gui->findById(id);
        if (widget != nullptr && widget != gui->getRoot())
            widgets.push_back(widget);
    }
    return widgets;
}

gcGame* screensGame()
{
    return gGameContext::getGame();
}

// Can be null, so callers that use the manager directly have to check it.
KCWindowManager* screensWindows()
{
    return gGameContext::getWindowManager();
}

// Null means that there is no window manager or that show itself returned null; newProfile stops
// in that case.
KCWindow* showScreen(const std::string& name, bool instant)
{
    KCWindowManager* windows = screensWindows();
    return windows ? windows->show(name, instant) : nullptr;
}

KCWindow* hideScreen(const std::string& name, bool instant)
{
    KCWindowManager* windows = screensWindows();
    return windows ? windows->hide(name, instant) : nullptr;
}

void askAdInFreeEditions(const std::string& placement)
{
    const KES::gPlist& edition = gGameContext::getEdition();
    // Either flag is enough. In an edition with neither, the request is dropped silently.
    if (!edition.getBool("free") && !edition.getBool("f2p"))
        return;
    if (gcGame* game = screensGame())
        game->showAd(placement);
}

// Visible and enabled change together, so a hidden button is also disabled. The pause menu relies
// on the visible flag when it closes up its column. A null tree or an unknown id is ignored.
void showButton(KCGuiRoot* gui, int id, bool shown)
{
    KES::KC_GUI_OBJECT* widget = gui ? gui->findById(id) : nullptr;
    if (!widget)
        return;
    widget->setVisible(shown);
    widget->setEnabled(shown);
}
