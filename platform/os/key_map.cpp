/*
 * Turns an SDL key into a virtual-key number through a chain of tests where the first match wins.
 * Letters come first, then the number row by position, digits and function keys by range, and last
 * a table of single keys. The order matters, since a key can satisfy more than one test.
 */
#include "platform/os/key_map.h"

#include <SDL.h>

namespace plat
{
namespace
{
struct KeyPair
{
    SDL_Keycode sdl;
    int vk;
};

// Keys whose SDL keycode does not depend on the layout.
constexpr KeyPair kFixedKeys[] = {
    {SDLK_BACKSPACE, 8},     {SDLK_TAB, 9},         {SDLK_RETURN, 13},        {SDLK_KP_ENTER, 13},
    {SDLK_LSHIFT, 16},       {SDLK_RSHIFT, 16},     {SDLK_LCTRL, 17},         {SDLK_RCTRL, 17},
    {SDLK_LALT, 18},         {SDLK_RALT, 18},       {SDLK_PAUSE, 19},         {SDLK_CAPSLOCK, 20},
    {SDLK_ESCAPE, 27},       {SDLK_SPACE, 32},      {SDLK_PAGEUP, 33},        {SDLK_PAGEDOWN, 34},
    {SDLK_END, 35},          {SDLK_HOME, 36},       {SDLK_LEFT, 37},          {SDLK_UP, 38},
    {SDLK_RIGHT, 39},        {SDLK_DOWN, 40},       {SDLK_PRINTSCREEN, 44},   {SDLK_INSERT, 45},
    {SDLK_DELETE, 46},       {SDLK_LGUI, 91},       {SDLK_RGUI, 92},          {SDLK_APPLICATION, 93},
    {SDLK_KP_0, 96},         {SDLK_KP_1, 97},       {SDLK_KP_2, 98},          {SDLK_KP_3, 99},
    {SDLK_KP_4, 100},        {SDLK_KP_5, 101},      {SDLK_KP_6, 102},         {SDLK_KP_7, 103},
    {SDLK_KP_8, 104},        {SDLK_KP_9, 105},      {SDLK_KP_MULTIPLY, 106},  {SDLK_KP_PLUS, 107},
    {SDLK_KP_MINUS, 109},    {SDLK_KP_PERIOD, 110}, {SDLK_KP_DIVIDE, 111},    {SDLK_NUMLOCKCLEAR, 144},
    {SDLK_SCROLLLOCK, 145},  {SDLK_SEMICOLON, 186}, {SDLK_EQUALS, 187},       {SDLK_COMMA, 188},
    {SDLK_MINUS, 189},       {SDLK_PERIOD, 190},    {SDLK_SLASH, 191},        {SDLK_BACKQUOTE, 192},
    {SDLK_LEFTBRACKET, 219}, {SDLK_BACKSLASH, 220}, {SDLK_RIGHTBRACKET, 221}, {SDLK_QUOTE, 222},
};
} // namespace

int virtualKeyFromSdl(int32_t keycode, int32_t scancode)
{
    // Letters: the layout's letter when it is a Latin one, else the key's
    // position, so that a non-Latin layout still yields 'A'..'Z'.
    if (keycode >= SDLK_a && keycode <= SDLK_z)
        return 'A' + (keycode - SDLK_a);
    // Applies only to keycodes that are characters beyond ASCII. A Cyrillic letter on the Q
    // position (scancode 20, with A at 4) gives 'A' + 16 = 'Q'. An ASCII sign on a letter
    // position, such as a comma, goes on to the table instead.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z && (keycode & SDLK_SCANCODE_MASK) == 0 &&
        keycode > 127)
        return 'A' + (scancode - SDL_SCANCODE_A);
    // The number row always gives its digit, whatever the layout prints on it.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return '1' + (scancode - SDL_SCANCODE_1);
    // SDL numbers the 0 key after 9, so it cannot share the range above.
    if (scancode == SDL_SCANCODE_0)
        return '0';
    // Digit characters from other positions; their ASCII codes already equal the virtual-key
    // numbers.
    if (keycode >= SDLK_0 && keycode <= SDLK_9)
        return keycode;
    if (keycode >= SDLK_F1 && keycode <= SDLK_F12)
        return 112 + (keycode - SDLK_F1);
    // SDL's keycodes for F13 and up don't follow on from F12, so they need their own range, while
    // the results run on: F12 gives 123 and F13 gives 124.
    if (keycode >= SDLK_F13 && keycode <= SDLK_F24)
        return 124 + (keycode - SDLK_F13);
    for (const KeyPair& pair : kFixedKeys)
    {
        if (pair.sdl == keycode)
            return pair.vk;
    }
    return 0;
}
} // namespace plat
