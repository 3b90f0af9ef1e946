// Key codes: SDL's key symbols to the Windows virtual-key codes the key dispatch takes.
#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include "platform/sdl/vkey.h"

namespace mg {
namespace {

TEST(VirtualKey, TranslatesKeysToWindowsCodes) {
    struct Case {
        int32_t key;
        bool num_lock;
        int16_t vk;
    } cases[] = {
        {SDLK_SPACE, false, 32},  {SDLK_ESCAPE, false, 27},  {SDLK_LEFT, false, 37},
        {SDLK_UP, false, 38},     {SDLK_RIGHT, false, 39},   {SDLK_DOWN, false, 40},
        {SDLK_a, false, 65},      {SDLK_m, false, 77},       {SDLK_z, false, 90},
        {SDLK_0, false, 48},      {SDLK_9, false, 57},       {SDLK_RETURN, false, 13},
        {SDLK_KP_ENTER, true, 13}, {SDLK_BACKSPACE, false, 8}, {SDLK_TAB, false, 9},
        {SDLK_F1, false, 112},    {SDLK_F12, false, 123},    {SDLK_LSHIFT, false, 16},
        {SDLK_RCTRL, false, 17},  {SDLK_LALT, false, 18},    {SDLK_DELETE, false, 46},
        {SDLK_MINUS, false, 189}, {SDLK_BACKSLASH, false, 220},
        // the keypad: digits with Num Lock, the cursor keys without it
        {SDLK_KP_8, true, 104},   {SDLK_KP_8, false, 38},    {SDLK_KP_4, false, 37},
        {SDLK_KP_6, false, 39},   {SDLK_KP_2, false, 40},    {SDLK_KP_0, true, 96},
        {SDLK_KP_5, false, 12},   {SDLK_KP_PERIOD, false, 46}, {SDLK_KP_PLUS, false, 107},
        // keys without a code of their own
        {SDLK_AUDIOPLAY, false, 0}, {SDLK_MODE, false, 0},   {SDLK_UNKNOWN, false, 0},
        {0x3042, false, 0},  // a kana key symbol
    };
    for (const Case& c : cases) EXPECT_EQ(virtual_key(c.key, c.num_lock), c.vk) << "SDL key " << c.key;
}

}  // namespace
}  // namespace mg
