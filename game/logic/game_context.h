#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/value_types.h"

class KCEventDispatcher;
class KCFontManager;
class KCLeaderboardTable;
class KCParticleLibrary;
class KCPlayerList;
class KCSoundLibrary;
class KCStringTable;
class KCTrophyManager;
class KCTutorialSequence;
class KCWindow;
class KCWindowManager;
class gcGame;
class gPackList;
class gPlayer_Solitaire;
struct KS_TROPHY_VALUE;
namespace KES
{
class G_SPRITE;
class gPlist;
} // namespace KES

// Letterbox bar geometry for one frame, in design pixels. The tile and the
// line are drawn at the same two anchors, tile first.
struct gEarLayout
{
    struct Placement
    {
        int hotSpot = 0;
        KES::KS_POINTf position;
    };

    bool visible = false;
    KES::KS_POINTf tileSize;
    KES::KS_POINTf lineSize;
    Placement placements[2];
};

// The game's registry of its managers and shared state. It holds no data of
// its own: instance() is one static object and every accessor reads a
// game-wide global, so the accessors are static as well.
//
// init() creates the managers in one fixed order and free() deletes them in
// another; both orders live in game_context.cpp, one table each.
class gGameContext
{
  public:
    static constexpr int kDesignWidth = 1024;
    static constexpr int kDesignHeight = 768;
    static const char* const kEarsFile;
    static const char* const kCardFacesFile;
    static const char* const kResourceListFile;
    static const char* const kEditionsFile;
    static const char* const kBlackScreenWindow;

    // Receives "create <manager>" and "delete <manager>" for every step of
    // init's and free's orders. Empty by default.
    typedef std::function<void(const std::string& entry)> Recorder;

    static gGameContext& instance();

    static gPlayer_Solitaire* getCurrentPlayer();
    static void setCurrentPlayer(gPlayer_Solitaire* player);
    static gcGame* getGame();
    // 0 pairs rule, 1 chain rule.
    static int getRuleMode();
    static bool isInputLocked();
    static void setInputLocked(bool locked);
    static KCEventDispatcher* getEventDispatcher();
    static KCFontManager* getFontManager();
    static KCLeaderboardTable* getLeaderboards();
    static KCStringTable* getStringTable();
    static gPackList* getPackList();
    static KCParticleLibrary* getParticleLibrary();
    static KCPlayerList* getPlayerList();
    static KCSoundLibrary* getSoundLibrary();
    static KCTrophyManager* getTrophyManager();
    static KCTutorialSequence* getTutorial();
    static KCWindowManager* getWindowManager();
    static int getPlatform() { return 0; }
    // Mobile platforms show no game cursor, show ads and always draw bars.
    static bool isMobilePlatform();
    static bool isFirstRun();
    static bool isWider();
    static bool isTaller();
    static KES::KS_POINT getDesignSize();

    static bool init(const std::string& settingsName);
    static void free();

    // Forces fullscreen on a desktop smaller than the design size, sets the
    // display mode and decides on which sides the letterbox bars go.
    static void applyWindowMode();

    static bool mountResourceLists(const std::string& listName = kResourceListFile);
    static void unmountResourceLists();
    static const std::vector<std::string>& getMountedLists();
    static const std::string& getLanguageFolder();

    static void loadEars();
    static void layoutEars();
    // The bars for the given state; also what layoutEars draws.
    static gEarLayout computeEarLayout(bool drawBars, bool wider, bool taller, KES::KS_POINT window,
                                       KES::KS_POINT desktop, KES::KS_POINTf lineTextureSize);
    static KES::G_SPRITE* getEarTile();
    static KES::G_SPRITE* getEarLine();

    static void loadCardFaces();
    // An unknown id gives an empty text (and is remembered with it).
    static std::string getCardFacesFile(int id);
    static const std::map<int, std::string>& getCardFaces();

    typedef void (*PhaseFunction)(void* object, KCWindow* window);
    // Shows the black screen; once it covers the screen the function runs
    // (there the caller opens the next window), and the named window hides.
    static void hideWindowWithBlackScreen(const std::string& windowName, void* object,
                                          PhaseFunction function);

    // The trophy manager's update; a trophy it reports earned pops up and,
    // with a current profile, pays its bonus into "player_money" and saves.
    static void reportTrophyValue(const std::string& trophyName, const KS_TROPHY_VALUE& value);
    // The same with the value's int field, or its bool field, set.
    static void reportTrophyValue(const std::string& trophyName, int value);
    static void reportTrophyFlag(const std::string& trophyName, bool flag);

    static void setRecorder(Recorder recorder);

    // Settings file and edition, defined beside the settings file code
    // (game_settings.cpp). The settings dictionary is game-wide and lives
    // from init to the process end.
    static KES::gPlist& getSettings();
    // Reads the data copy of the settings (the resource settingsName) and
    // keeps its "lang" as the game's language; false when it cannot be read.
    static bool readSettings(const std::string& settingsName);
    // Loads the edition list and selects the edition the settings' "edition"
    // names; false when the list lacks it (the caller shows the box).
    static bool loadEdition();
    static const std::string& getLanguage();
    static const KES::gPlist& getEdition();
    static std::string getSaveFolder();
    static bool readUserSettings(const std::string& settingsName);
    static void writeSettings();
    static bool isFullscreen();
    static void setFullscreen(bool fullscreen);
    static std::string getPlayerHash();
    static void setPlayerHash(const std::string& hash);

  private:
    gGameContext() = default;
};
