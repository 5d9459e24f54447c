#pragma once

#include <string>
#include <vector>

class KCGuiRoot;
class KCWindow;
class KCGuiRoot;
class KCWindowManager;
class gcGame;

namespace pugi
{
class xml_document;
}

namespace KES
{
class KC_GUI_OBJECT;
}

// The names by which the screens find each other; the window files give
// them in "_name".
namespace gScreenNames
{
extern const char* const kTitle;
extern const char* const kTitleTop;
extern const char* const kTitleLogo;
extern const char* const kTitleExit;
extern const char* const kBackground;
extern const char* const kBlackScreen;
extern const char* const kModeSelect;
extern const char* const kModeSelectPackLock;
extern const char* const kPacks;
extern const char* const kPackLock;
extern const char* const kLevels;
extern const char* const kLevelsConfirmFromBegin;
extern const char* const kOptions;
extern const char* const kHelp;
extern const char* const kCredits;
extern const char* const kPlayerList;
extern const char* const kPlayerEnterName;
extern const char* const kShop;
extern const char* const kShopMoney;
extern const char* const kOfferwall;
extern const char* const kTrophy;
extern const char* const kGameplayFinish;
extern const char* const kGameplayScore;
extern const char* const kGameplayPause;
extern const char* const kGameplayRestartConfirm;
extern const char* const kGameplayLevelsConfirm;
extern const char* const kGameplayMenuConfirm;
} // namespace gScreenNames

// The default window factory of the screens' window manager: the class
// named by the root's "_type" (exact names), loaded from the root; null
// without "_type" or "_name", or for a type it does not know.
KCWindow* createGameWindow(const pugi::xml_document& document);

// One entry of a return-entry stack: what to run when a window closes.
struct gReturnEntry
{
    void* data = nullptr;
    void (*fn)(void*) = nullptr;
};

// The stack the options and shop windows keep.
class gReturnEntryStack
{
  public:
    void push(const gReturnEntry& entry) { m_entries.push_back(entry); }
    // Takes the last entry off and runs it; nothing on an empty stack.
    void popAndRun();
    size_t size() const { return m_entries.size(); }

  private:
    std::vector<gReturnEntry> m_entries;
};

// Ignores its argument: the main menu without an ad placement.
void returnToMainMenu(void* ignored);

// A tutorial list entry names a widget of a window when it begins with the
// window's name and goes on past it: the character after the name is a
// separator, the rest a decimal id (no number reads as 0). False otherwise,
// an entry that is exactly the name included.
bool tutorialWidgetId(const std::string& entry, const std::string& windowName, int& id);
// The widgets of the window's tree that the entries of a tutorial list name.
std::vector<KES::KC_GUI_OBJECT*> tutorialWidgets(const std::vector<std::string>& entries,
                                                 const std::string& windowName, KCGuiRoot* gui);

// The pieces of the game the screens reach; each may be null.
gcGame* screensGame();
KCWindowManager* screensWindows();
// Shows a window by name; null when the window list lacks it.
KCWindow* showScreen(const std::string& name, bool instant = false);
KCWindow* hideScreen(const std::string& name, bool instant = false);
// In editions with "free" or "f2p" set, asks the game for the ad placement.
void askAdInFreeEditions(const std::string& placement);
// Shows or hides a widget of the tree, and lets it take the pointer only
// while shown; nothing when the tree lacks it.
void showButton(KCGuiRoot* gui, int id, bool shown);
