// The game as a whole: the screens are wired into the logic below them and
// the engine is handed the game's entry function, both before main runs.
// Nothing references this file, so it is built as an object library, which
// the linker keeps whole.
#include "engine/core/application.h"
#include "game/logic/game_main.h"
#include "game/screens/screen_registration.h"

namespace
{
const bool gWired = (registerScreens(), registerGameMain(&gameMain), true);
} // namespace
