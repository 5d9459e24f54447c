/*
 * Builds and destroys the game's managers by walking two order tables, and hands them out through
 * static accessors that read one shared state object. init creates all managers first, then reads
 * settings and edition, loads the letterbox sprites, applies the window mode and writes the
 * settings back. free walks the other table and nulls each slot, so after it the manager accessors
 * return null. The remaining functions work on the same state: they pick the letterbox side, run a
 * window switch behind a black cover and pay out earned trophies.
 */
#include "game/logic/game_context.h"

#include "engine/core/application.h"
#include "engine/core/event_dispatcher.h"
#include "engine/core/game_center.h"
#include "engine/data/plist.h"
#include "engine/data/string_table.h"
#include "engine/graphics/font_manager.h"
#include "engine/graphics/particle_library.h"
#include "engine/gui/transform_auto.h"
#include "engine/gui/tutorial_sequence.h"
#include "engine/gui/window.h"
#include "engine/gui/window_manager.h"
#include "engine/sound/sound_library.h"
#include "game/logic/game.h"
#include "game/logic/game_context_state.h"
#include "game/logic/pack_list.h"
#include "game/logic/player_list.h"
#include "game/logic/trophy.h"
#include "game/logic/window_factories.h"
#include "platform/os/message_box.h"

namespace
{

using gContextState::Manager;

// Creation order of init.
constexpr Manager kCreateOrder[] = {
    Manager::Leaderboards,  Manager::PackList,    Manager::SoundLibrary, Manager::EventDispatcher,
    Manager::TrophyManager, Manager::StringTable, Manager::PlayerList,   Manager::WindowManager,
    Manager::FontManager,   Manager::Tutorial,    Manager::Game,         Manager::ParticleLibrary,
};

// Deletion order of free: the letterbox sprites and the sound library first,
// the leaderboard table last.
constexpr Manager kFreeOrder[] = {
    Manager::Ears,         Manager::SoundLibrary,    Manager::TrophyManager, Manager::StringTable,
    Manager::PlayerList,   Manager::WindowManager,   Manager::PackList,      Manager::FontManager,
    Manager::Game,         Manager::EventDispatcher, Manager::Tutorial,      Manager::ParticleLibrary,
    Manager::Leaderboards,
};

// Gives the second word of a recorder entry. The switch has no default, so a compiler that checks
// enum switches can point out a manager added without a name; the empty text at the end covers
// values outside the enum.
const char* managerName(Manager manager)
{
    switch (manager)
    {
    case Manager::Leaderboards:
        return "leaderboards";
    case Manager::PackList:
        return "pack_list";
    case Manager::SoundLibrary:
        return "sound_library";
    case Manager::EventDispatcher:
        return "event_dispatcher";
    case Manager::TrophyManager:
        return "trophy_manager";
    case Manager::StringTable:
        return "string_table";
    case Manager::PlayerList:
        return "player_list";
    case Manager::WindowManager:
        return "window_manager";
    case Manager::FontManager:
        return "font_manager";
    case Manager::Tutorial:
        return "tutorial";
    case Manager::Game:
        return "game";
    case Manager::ParticleLibrary:
        return "particle_library";
    case Manager::Ears:
        return "ears";
    }
    return "";
}

// One case per manager.
void createManager(Manager manager)
{
    gContextState::State& s = gContextState::get();
    switch (manager)
    {
    case Manager::Leaderboards:
        s.leaderboards = new KCLeaderboardTable;
        break;
    case Manager::PackList:
        s.packList = new gPackList;
        break;
    case Manager::SoundLibrary:
        s.soundLibrary = new KCSoundLibrary;
        break;
    case Manager::EventDispatcher:
        s.eventDispatcher = new KCEventDispatcher;
        break;
    case Manager::TrophyManager:
        s.trophyManager = new KCTrophyManager;
        break;
    case Manager::StringTable:
        s.stringTable = new KCStringTable;
        break;
    case Manager::PlayerList:
        s.playerList = new KCPlayerList;
        break;
    case Manager::WindowManager:
        // The string table pointer is read at this moment, so StringTable has to stay ahead of
        // WindowManager in kCreateOrder. Swapping them would hand over the slot before the table
        // is made.
        s.windowManager = new KCWindowManager(gcWindowFactories::screens(), s.stringTable);
        break;
    case Manager::FontManager:
        s.fontManager = new KCFontManager;
        break;
    case Manager::Tutorial:
        s.tutorial = new KCTutorialSequence;
        break;
    case Manager::Game:
        s.game = new gcGame;
        break;
    case Manager::ParticleLibrary:
        s.particleLibrary = new KCParticleLibrary;
        break;
    case Manager::Ears:
        // Made by loadEars from their XML, not here.
        break;
    }
}

// Takes the pointer by reference so that the slot in the shared state is nulled, not a copy of it.
// Deleting null does nothing, so a slot that was never filled, or a second free, passes through
// without effect.
template <class T> void deleteAndClear(T*& pointer)
{
    delete pointer;
    pointer = nullptr;
}

// Carries out one step of kFreeOrder. A new manager needs a case here and an entry in both tables,
// besides its case in createManager.
void deleteManager(Manager manager)
{
    gContextState::State& s = gContextState::get();
    switch (manager)
    {
    case Manager::Ears:
        gContextState::deleteEars();
        break;
    case Manager::SoundLibrary:
        // The null test guards the two group releases, which are calls through the pointer; the
        // delete below would not need it. The groups go first because they can only be released
        // while the library still exists.
        if (s.soundLibrary != nullptr)
        {
            s.soundLibrary->releaseGroup("music");
            s.soundLibrary->releaseGroup("sounds");
        }
        deleteAndClear(s.soundLibrary);
        break;
    case Manager::TrophyManager:
        deleteAndClear(s.trophyManager);
        break;
    case Manager::StringTable:
        deleteAndClear(s.stringTable);
        break;
    case Manager::PlayerList:
        deleteAndClear(s.playerList);
        break;
    case Manager::WindowManager:
        deleteAndClear(s.windowManager);
        break;
    case Manager::PackList:
        deleteAndClear(s.packList);
        break;
    case Manager::FontManager:
        deleteAndClear(s.fontManager);
        break;
    case Manager::Game:
        deleteAndClear(s.game);
        break;
    case Manager::EventDispatcher:
        deleteAndClear(s.eventDispatcher);
        break;
    case Manager::Tutorial:
        deleteAndClear(s.tutorial);
        break;
    case Manager::ParticleLibrary:
        deleteAndClear(s.particleLibrary);
        break;
    case Manager::Leaderboards:
        deleteAndClear(s.leaderboards);
        break;
    }
}

// Builds the entry only when a recorder is set. For example, the verb "create" with
// Manager::PackList gives "create pack_list".
void record(const char* verb, Manager manager)
{
    const gGameContext::Recorder& recorder = gContextState::get().recorder;
    if (recorder)
        recorder(std::string(verb) + " " + managerName(manager));
}

} // namespace

// These pointers are initialised with literals at compile time, so static initialisers in other
// source files can already read them.
const char* const gGameContext::kEarsFile = "data/share/main/other ears.xml";
const char* const gGameContext::kCardFacesFile = "data/share/main/other cards_faces.xml";
const char* const gGameContext::kResourceListFile = "data/share/main/other resource_list.xml";
const char* const gGameContext::kEditionsFile = "data/share/main/other editions.plist";
const char* const gGameContext::kBlackScreenWindow = "window_black_screen";

gGameContext& gGameContext::instance()
{
    // The object is built on the first call. Its constructor is private, so code outside the class
    // can't make one of its own.
    static gGameContext context;
    return context;
}

gPlayer_Solitaire* gGameContext::getCurrentPlayer()
{
    return gContextState::get().currentPlayer;
}
// Only stores the pointer. No case of deleteManager touches this slot, so free neither deletes the
// player through it nor resets it.
void gGameContext::setCurrentPlayer(gPlayer_Solitaire* player)
{
    gContextState::get().currentPlayer = player;
}
gcGame* gGameContext::getGame()
{
    return gContextState::get().game;
}
// The value is meaningful once init has got past the edition step, which is where it is set.
int gGameContext::getRuleMode()
{
    return gContextState::get().ruleMode;
}
bool gGameContext::isInputLocked()
{
    return gContextState::get().inputLocked;
}
void gGameContext::setInputLocked(bool locked)
{
    gContextState::get().inputLocked = locked;
}
KCEventDispatcher* gGameContext::getEventDispatcher()
{
    return gContextState::get().eventDispatcher;
}
KCFontManager* gGameContext::getFontManager()
{
    return gContextState::get().fontManager;
}
KCLeaderboardTable* gGameContext::getLeaderboards()
{
    return gContextState::get().leaderboards;
}
KCStringTable* gGameContext::getStringTable()
{
    return gContextState::get().stringTable;
}
gPackList* gGameContext::getPackList()
{
    return gContextState::get().packList;
}
KCParticleLibrary* gGameContext::getParticleLibrary()
{
    return gContextState::get().particleLibrary;
}
KCPlayerList* gGameContext::getPlayerList()
{
    return gContextState::get().playerList;
}
KCSoundLibrary* gGameContext::getSoundLibrary()
{
    return gContextState::get().soundLibrary;
}
KCTrophyManager* gGameContext::getTrophyManager()
{
    return gContextState::get().trophyManager;
}
KCTutorialSequence* gGameContext::getTutorial()
{
    return gContextState::get().tutorial;
}
KCWindowManager* gGameContext::getWindowManager()
{
    return gContextState::get().windowManager;
}
// Platform ids 0 and 1 count as not mobile. getPlatform is a constant 0 in the header, so this
// gives false until that constant changes.
bool gGameContext::isMobilePlatform()
{
    return getPlatform() != 0 && getPlatform() != 1;
}
bool gGameContext::isFirstRun()
{
    return gContextState::get().firstRun;
}
// Both side flags are results of the last applyWindowMode call, which never sets the two together.
bool gGameContext::isWider()
{
    return gContextState::get().wider;
}
bool gGameContext::isTaller()
{
    return gContextState::get().taller;
}
KES::KS_POINT gGameContext::getDesignSize()
{
    return gContextState::get().designSize;
}

// Has to be called before init for the "create" entries to arrive, since init records them in its
// first loop. An empty function turns recording off again.
void gGameContext::setRecorder(Recorder recorder)
{
    gContextState::get().recorder = std::move(recorder);
}

// Returns false when the settings can't be read or the edition is unknown. The managers exist by
// then, so free is still the call that deletes them after a failed start.
bool gGameContext::init(const std::string& settingsName)
{
    gContextState::State& s = gContextState::get();
    for (Manager manager : kCreateOrder)
    {
        createManager(manager);
        // After the step, so that a recorder can see what the step made.
        record("create", manager);
    }
    // Done after the loop because the window manager doesn't exist before it.
    if (s.windowManager != nullptr)
        s.windowManager->setSoundCallback(nullptr, &playWindowSound);

    if (gApplication)
        gApplication->m_useDesktopSize = true;

    // Settings come before the edition, because the edition to select is named in them.
    if (!readSettings(settingsName))
        return false;
    if (!loadEdition())
    {
        const std::string edition = getSettings().getString("edition");
        plat::showMessageBox("Error", "EDITION with name \"" + edition + "\" not found");
        return false;
    }
    s.ruleMode = getEdition().getBool("chain") ? 1 : 0;
    s.designSize = KES::KS_POINT(kDesignWidth, kDesignHeight);
    // The letterbox sprites are not in kCreateOrder; this call makes them, and free deletes them
    // through its Ears step.
    loadEars();

    // Cleared first so that a repeated init doesn't keep the earlier answer. Failing to read the
    // user settings is not an error here: it is what marks a first run.
    s.firstRun = false;
    if (!readUserSettings(settingsName))
        s.firstRun = true;
    // Runs after the user settings are read and before writeSettings, so a fullscreen state forced
    // by a small desktop is already set when the settings are written.
    applyWindowMode();
    loadCardFaces();
    KCGameCenter::instance()->authenticate();
    KCGameCenter::instance()->setLeadingFlag(false);
    writeSettings();
    return true;
}

void gGameContext::free()
{
    for (Manager manager : kFreeOrder)
    {
        // The entry is recorded after the deletion, so a recorder finds the slot already null. The
        // recorder itself lives in the shared state and outlasts the managers.
        deleteManager(manager);
        record("delete", manager);
    }
    // The map is a plain member with no step in kFreeOrder. Without this line a later
    // loadCardFaces would keep the old file names, as its insert doesn't replace existing ids.
    gContextState::get().cardFaces.clear();
}

// Can be called again at any time: the side flags are worked out afresh on each call that finds an
// application. Without one it returns and leaves them unchanged.
void gGameContext::applyWindowMode()
{
    gContextState::State& s = gContextState::get();
    if (!gApplication)
        return;
    const KES::KS_POINT desktop = gApplication->m_desktopSize;
    // An unknown desktop (no display measured) is not a small one: it
    // neither forces fullscreen nor places bars.
    const bool known = desktop.x > 0 && desktop.y > 0;
    // One short side is enough. A 1280x720 desktop is wide enough for 1024 but lower than 768, so
    // fullscreen is forced.
    if (known && (desktop.x < kDesignWidth || desktop.y < kDesignHeight))
        setFullscreen(true);
    gApplication->setDisplayMode(kDesignWidth, kDesignHeight, isFullscreen(), true);

    // Reset before the test, since a desktop that is unknown or has the design's proportions sets
    // neither flag.
    s.wider = false;
    s.taller = false;
    if (known)
    {
        const float desktopAspect = static_cast<float>(desktop.y) / static_cast<float>(desktop.x);
        const float designAspect = static_cast<float>(kDesignHeight) / static_cast<float>(kDesignWidth);
        // Compares how far the design could be scaled along each axis. For 1920x1080 the height
        // allows 1080/768 = 1.41 and the width 1920/1024 = 1.88, so the desktop is wider. For
        // 1280x1024 it is 1.33 against 1.25, so it is taller. 2048x1536 has the same 0.75 aspect
        // as the design and needs no bars.
        if (desktopAspect != designAspect)
        {
            if (static_cast<float>(desktop.y) / kDesignHeight > static_cast<float>(desktop.x) / kDesignWidth)
                s.taller = true;
            else
                s.wider = true;
        }
    }
    // Uses the application's window size after the display mode call, not the design constants.
    KES::KS_TRANSFORM3_AUTO::setScreenSize(gApplication->m_windowSize.x, gApplication->m_windowSize.y);
}

namespace
{
// The continuation waiting for the black screen; one switch at a time.
struct BlackScreenSwitch
{
    void* object = nullptr;
    gGameContext::PhaseFunction function = nullptr;
};
// There is a single slot, so a second switch started before the cover is shown replaces the
// function of the first, which then never runs.
BlackScreenSwitch g_blackScreenSwitch;

void onBlackScreenShown(void*, KCWindow* window)
{
    // The slot is copied and emptied, and the window's callback removed, before the function runs.
    // The function may therefore start another switch itself; clearing afterwards would wipe out
    // what it had just registered.
    const BlackScreenSwitch pending = g_blackScreenSwitch;
    g_blackScreenSwitch = BlackScreenSwitch();
    // The slot is cleared so a later show of the cover runs nothing stale.
    if (window)
        window->setPhaseCallback(KCWindow::kPhaseShown, nullptr, nullptr);
    if (pending.function)
        pending.function(pending.object, window);
}
} // namespace

// With no window manager it returns without running the function. Otherwise the function runs at
// once or from onBlackScreenShown, depending on whether the cover window is found.
void gGameContext::hideWindowWithBlackScreen(const std::string& windowName, void* object,
                                             PhaseFunction function)
{
    gContextState::State& s = gContextState::get();
    if (!s.windowManager)
        return;
    KCWindow* black = s.windowManager->find(kBlackScreenWindow);
    if (!black)
    {
        // Without a cover there is nothing to wait for: the switch goes on
        // at once rather than never.
        s.windowManager->hide(windowName);
        // The function gets a null window on this path, so each function passed in has to cope
        // with that.
        if (function)
            function(object, nullptr);
        return;
    }
    // The slot and the callback are set before show, so they are in place however soon the shown
    // phase arrives.
    g_blackScreenSwitch.object = object;
    g_blackScreenSwitch.function = function;
    black->setPhaseCallback(KCWindow::kPhaseShown, nullptr, &onBlackScreenShown);
    s.windowManager->show(kBlackScreenWindow);
    // The named window is told to hide right after the cover is told to show; this doesn't wait
    // for the shown phase, only the function does.
    s.windowManager->hide(windowName);
}

// Everything after the update depends on its returning true, so a report that earns nothing causes
// no popup, payment or save.
void gGameContext::reportTrophyValue(const std::string& trophyName, const KS_TROPHY_VALUE& value)
{
    gContextState::State& s = gContextState::get();
    if (!s.trophyManager || !s.trophyManager->update(trophyName, value))
        return;
    KES::G_TROPHY* trophy = s.trophyManager->findTrophy(trophyName);
    if (s.game)
        s.game->onTrophyEarned(trophy);
    // The bonus needs both a profile to receive it and a trophy to read it from. The save follows
    // immediately, so the payment isn't left waiting for a later one.
    if (s.currentPlayer && trophy)
    {
        s.currentPlayer->addProperty("player_money", trophy->bonus);
        if (s.game)
            s.game->save();
    }
}

void gGameContext::reportTrophyValue(const std::string& trophyName, int value)
{
    KS_TROPHY_VALUE record;
    record.setCount(value);
    reportTrophyValue(trophyName, record);
}

// Flags have their own function name because a bool passed to reportTrophyValue would be promoted
// to int and end up as a count.
void gGameContext::reportTrophyFlag(const std::string& trophyName, bool flag)
{
    KS_TROPHY_VALUE record;
    record.boolValue = flag;
    reportTrophyValue(trophyName, record);
}
