#pragma once

#include "engine/gui/window_manager.h"

// The factories of the game's two window managers: the screens' (menus,
// panels, popups) and the level's HUD. The window classes live above the
// game logic, so the screens install both at start; until then neither
// manager makes a window from its files and a window list does not load.
namespace gcWindowFactories
{
void install(KCWindowFactory screens, KCWindowFactory hud);
KCWindowFactory screens();
KCWindowFactory hud();
} // namespace gcWindowFactories
