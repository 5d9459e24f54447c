#pragma once

#include <memory>
#include <string>

#include "game/logic/options_listener.h"
#include "game/logic/play_host.h"
#include "game/logic/player.h"

class gcCardSheet;
class gcGameplay;
class gcTutorialObject;
namespace KES
{
class G_SPRITE;
class gPlist;
} // namespace KES

// The game's own mouse cursor.
struct gGameCursor
{
    bool enabled = true;
    KES::G_SPRITE* sprite = nullptr;

    // From the first element's "file" of the XML resource; false when the
    // document is missing.
    bool load(const std::string& resourceName);
};

// The one game object: reads the game's data at start-up, holds the
// template profile, the card sheet, the cursor and the gameplay controller,
// selects and saves profiles, starts levels and applies the progress rules
// when one is won, routes pointer input and runs the per-frame work.
class gcGame : public gOptionsListener
{
  public:
    static const char* const kFontsFile;
    static const char* const kStringsFile;
    static const char* const kCursorFile;
    static const char* const kSoundsFile;

    gcGame();
    ~gcGame() override;
    gcGame(const gcGame&) = delete;
    gcGame& operator=(const gcGame&) = delete;

    // Runs on the loader thread; false when a step failed.
    bool init();
    void prepareMenus();
    void preparePacks();
    void showMainMenu(bool allowAd);
    int update();
    void draw();
    int onButtonDown(int key);
    int onButtonUp(int key);
    int onPointerMove();
    void releaseLevel();
    void shutdown();

    gPlayer_Solitaire* createPlayer(const std::wstring& name);
    void selectPlayer(gPlayer_Solitaire* profile);
    // Main thread, once the loader's work is over: the option events of a
    // selection made while it ran, if any.
    void sendOwedOptionEvents();
    void save();
    // The change function of the current profile's counters and of the
    // gameplay's level values: event 18 with the name and the dictionary.
    static void relayPlayerPropertyChanged(void* game, const char* name, KES::gPlist* dictionary);

    bool playLevel(int levelIndex, const std::string& packName);
    bool playLevelFile(const std::string& path);
    void onLevelWon();
    gcGameplay* getGameplay() const { return m_gameplay.get(); }

    int doAction(const std::string& action);
    void playSound(const std::string& name);
    void startMusic();
    gcTutorialObject* getTutorialBridge() const { return m_tutorialBridge.get(); }
    // "store.<item>..." references into the shop catalogue; false for
    // anything else, and for everything until the shop exists.
    bool getStoreValue(const std::string& reference, std::string& text) const;
    void checkTrophies();

    gPlayer_Solitaire& getTemplateProfile() { return m_template; }
    gGameCursor& getCursor() { return m_cursor; }
    gcCardSheet* getCardSheet() const { return m_cardSheet.get(); }

    void onSoundVolume() override;
    void onMusicVolume() override;
    void onCardFaces() override;
    void onCardBack() override;

  private:
    class Host;

    // Whose volumes the option events apply: the current profile, else the
    // template.
    const gPlayer_Solitaire& volumeProfile() const;
    // The option events to every listener, at once (main thread).
    static void sendOptionEvents();

    gPlayer_Solitaire m_template;
    gGameCursor m_cursor;
    std::unique_ptr<gcTutorialObject> m_tutorialBridge;
    std::unique_ptr<gcCardSheet> m_cardSheet;
    std::unique_ptr<gcGameplay> m_gameplay;
    std::unique_ptr<Host> m_host;
    bool m_adBeforeMainMenu = true;
    // Main thread only.
    bool m_optionEventsOwed = false;
};

// The window managers' sound callback: plays the named sound of the group
// "sounds" when the sound library exists ("" and unknown names play nothing).
void playWindowSound(void* user, const std::string& name);
