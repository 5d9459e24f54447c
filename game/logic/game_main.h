#pragma once
#include <cstdint>
#include <string>

namespace KES
{
class KC_LOADER;
}

// 0 while the loading screen runs, 1 once the game runs (main thread only).
extern int gGamePhase;
// The loading screen while loading, null afterwards.
extern KES::KC_LOADER* gLoadingScreen;

// Name of the single-instance guard.
extern const char* const kInstanceLockName;
// Window title shown until the localisation table can name the edition's one.
extern const char* const kPlaceholderTitle;

// The game's entry: single-instance guard, lifecycle slots, init and run.
// 100500 after a run, -100500 for a second instance or a failed init.
int gameMain(intptr_t);
// Fills the lifecycle callback slots with the game's handlers, as the entry
// does before init; a close slot already set is replaced.
void createGameSlots();

int onGameInit(intptr_t);
int onGameUpdate(intptr_t);
int onGameDraw(intptr_t);
int onGameKeyDown(intptr_t key);
int onGameKeyUp(intptr_t key);
int onGameMouseMove(intptr_t);
int onGameClose(intptr_t);
int onGameActivate(intptr_t);
int onGameDeactivate(intptr_t);
int onGameExit(intptr_t);
int loadGameWork(KES::KC_LOADER* loader);
void onLoadingFinished();

// The exit-time opening of an edition's "url_file" / "exe_file": the text is
// a path under the base folder. An empty text, an absolute path or one that
// climbs with ".." opens nothing (false); otherwise the shell opens
// baseDir + text and the result says whether it started.
bool openExitTarget(const std::string& baseDir, const std::string& text);
