#pragma once

namespace plat
{
// Whether windows and message boxes can reach a screen. False when asked
// for (KES_HEADLESS=1, SDL_VIDEODRIVER=dummy), when no display is named in
// the environment, or once the video driver has come up as the dummy one.
bool displayAvailable();
// Called by the window layer when it finds out it runs without a screen.
void setDisplayUnavailable();
// True when the environment asks for a run without a screen.
bool headlessRequested();
} // namespace plat
