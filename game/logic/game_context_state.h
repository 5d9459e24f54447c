/*
 * Gathers the game's shared pointers, flags and strings in one struct that get() hands out by
 * reference, so the source files using it read and write the same values. The pointers start null
 * and the flags false, so a reader has to allow for an object that is not there yet.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/value_types.h"
#include "game/logic/game_context.h"

// The game-wide state behind gGameContext, shared by its source files only.
namespace gContextState
{

enum class Manager
{
    Leaderboards,
    PackList,
    SoundLibrary,
    EventDispatcher,
    TrophyManager,
    StringTable,
    PlayerList,
    WindowManager,
    FontManager,
    Tutorial,
    Game,
    ParticleLibrary,
    Ears,
};

struct State
{
    gPlayer_Solitaire* currentPlayer = nullptr;
    int ruleMode = 0;
    bool firstRun = false;
    bool inputLocked = false;
    bool wider = false;
    bool taller = false;
    // Unlike its neighbours it has no initialiser here, so its starting value rests on
    // KES::KS_POINT itself and on how the State is created.
    KES::KS_POINT designSize;

    KCLeaderboardTable* leaderboards = nullptr;
    gPackList* packList = nullptr;
    KCSoundLibrary* soundLibrary = nullptr;
    KCEventDispatcher* eventDispatcher = nullptr;
    KCTrophyManager* trophyManager = nullptr;
    KCStringTable* stringTable = nullptr;
    KCPlayerList* playerList = nullptr;
    KCWindowManager* windowManager = nullptr;
    KCFontManager* fontManager = nullptr;
    KCTutorialSequence* tutorial = nullptr;
    gcGame* game = nullptr;
    KCParticleLibrary* particleLibrary = nullptr;

    KES::G_SPRITE* earTile = nullptr;
    KES::G_SPRITE* earLine = nullptr;
    std::map<int, std::string> cardFaces;
    std::vector<std::string> mountedLists;
    std::string languageFolder;

    gGameContext::Recorder recorder;
};

State& get();

// Both letterbox sprites give their textures back, then both go.
void deleteEars();

} // namespace gContextState
