#pragma once

struct SDL_Window;

namespace plat
{
// Under X11 a window can be destroyed from outside the program (the window
// manager, another client): every later request on it fails, and Xlib's
// default answer to such a failure ends the process. Watching the window
// turns those failures into a close request instead; other X errors keep
// their previous handling. Does nothing for other video drivers.
void watchForLostWindow(SDL_Window* window);
// True once, after a request on the watched window failed.
bool takeLostWindow();
// True for good once the watched window has been lost: there is nothing
// left to destroy (SDL would wait for an unmap that never comes).
bool windowWasLost();
} // namespace plat
