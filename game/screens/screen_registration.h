#pragma once

// Hands the game logic what it reaches of the screens through its own
// interfaces: the screens' and the HUD's window factories and the maker of
// the loading screen. The game's entry calls it before anything starts.
void registerScreens();
