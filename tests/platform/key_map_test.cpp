/*
 * Checks the translation of SDL keys into Windows virtual key numbers, running one test body over
 * a table of cases. Each case gives both the keycode, which depends on the keyboard layout, and
 * the scancode, which names the physical key. The table shows which of them decides: a Latin
 * letter comes from the keycode, while the number row and keys of a non-Latin layout fall back on
 * the scancode.
 */
#include "platform/os/key_map.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace
{
struct KeyCase
{
    SDL_Keycode keycode;
    SDL_Scancode scancode;
    // The expected Windows number, or 0 for a key that has none.
    int vk;
};

// Empty because it just ties the test name to its parameter type; the cases come from the
// instantiation below.
class VirtualKeys : public ::testing::TestWithParam<KeyCase>
{
};

TEST_P(VirtualKeys, MapToWindowsNumbers)
{
    EXPECT_EQ(plat::virtualKeyFromSdl(GetParam().keycode, GetParam().scancode), GetParam().vk)
        << SDL_GetKeyName(GetParam().keycode);
}

// Left and right modifiers share a number, as do both Enter keys, but the keypad digits (96 to
// 105) stay apart from the number row. Letters are expected in upper case although SDL's keycodes
// are lower case: SDLK_a is 97 and must give 65.
INSTANTIATE_TEST_SUITE_P(
    Keyboard, VirtualKeys,
    ::testing::Values(
        KeyCase{SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 8}, KeyCase{SDLK_TAB, SDL_SCANCODE_TAB, 9},
        KeyCase{SDLK_RETURN, SDL_SCANCODE_RETURN, 13}, KeyCase{SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13},
        KeyCase{SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 16}, KeyCase{SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 16},
        KeyCase{SDLK_LCTRL, SDL_SCANCODE_LCTRL, 17}, KeyCase{SDLK_RCTRL, SDL_SCANCODE_RCTRL, 17},
        KeyCase{SDLK_LALT, SDL_SCANCODE_LALT, 18}, KeyCase{SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, 20},
        KeyCase{SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27}, KeyCase{SDLK_SPACE, SDL_SCANCODE_SPACE, 32},
        KeyCase{SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 33}, KeyCase{SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 34},
        KeyCase{SDLK_END, SDL_SCANCODE_END, 35}, KeyCase{SDLK_HOME, SDL_SCANCODE_HOME, 36},
        KeyCase{SDLK_LEFT, SDL_SCANCODE_LEFT, 37}, KeyCase{SDLK_UP, SDL_SCANCODE_UP, 38},
        KeyCase{SDLK_RIGHT, SDL_SCANCODE_RIGHT, 39}, KeyCase{SDLK_DOWN, SDL_SCANCODE_DOWN, 40},
        KeyCase{SDLK_INSERT, SDL_SCANCODE_INSERT, 45}, KeyCase{SDLK_DELETE, SDL_SCANCODE_DELETE, 46},
        KeyCase{SDLK_0, SDL_SCANCODE_0, '0'}, KeyCase{SDLK_5, SDL_SCANCODE_5, '5'},
        KeyCase{SDLK_9, SDL_SCANCODE_9, '9'}, KeyCase{SDLK_a, SDL_SCANCODE_A, 'A'},
        KeyCase{SDLK_m, SDL_SCANCODE_M, 'M'}, KeyCase{SDLK_z, SDL_SCANCODE_Z, 'Z'},
        // A French layout: the letter follows the layout, the number row its digit.
        KeyCase{SDLK_a, SDL_SCANCODE_Q, 'A'}, KeyCase{SDLK_AMPERSAND, SDL_SCANCODE_1, '1'},
        // A Cyrillic layout still gives the key's Latin letter.
        KeyCase{0x444, SDL_SCANCODE_A, 'A'}, KeyCase{SDLK_F1, SDL_SCANCODE_F1, 112},
        KeyCase{SDLK_F12, SDL_SCANCODE_F12, 123}, KeyCase{SDLK_F13, SDL_SCANCODE_F13, 124},
        KeyCase{SDLK_KP_0, SDL_SCANCODE_KP_0, 96}, KeyCase{SDLK_KP_9, SDL_SCANCODE_KP_9, 105},
        KeyCase{SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, 107}, KeyCase{SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, 109},
        KeyCase{SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, 186}, KeyCase{SDLK_MINUS, SDL_SCANCODE_MINUS, 189},
        KeyCase{SDLK_PERIOD, SDL_SCANCODE_PERIOD, 190}, KeyCase{SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, 192},
        KeyCase{SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, 222},
        // Keys without a virtual number are dropped.
        KeyCase{SDLK_AUDIOPLAY, SDL_SCANCODE_AUDIOPLAY, 0}, KeyCase{SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, 0}),
    [](const ::testing::TestParamInfo<KeyCase>& info)
    {
        // Test names must be unique, and scancode and number alone are not: the Latin and the
        // Cyrillic case of the A key share both, so the index is added.
        return "Scancode" + std::to_string(info.param.scancode) + "ToVk" + std::to_string(info.param.vk) +
               "_" + std::to_string(info.index);
    });
} // namespace
