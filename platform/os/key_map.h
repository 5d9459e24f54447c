#pragma once
#include <cstdint>

namespace plat
{
// Windows virtual-key number for an SDL key (SDL_Keycode and SDL_Scancode
// values), or 0 when the key has none. The scancode decides where the
// keycode depends on the layout (digits and letters keep their position,
// the way virtual keys do for the number row and the numeric pad).
int virtualKeyFromSdl(int32_t keycode, int32_t scancode);
} // namespace plat
