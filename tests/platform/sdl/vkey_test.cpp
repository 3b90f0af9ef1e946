// Key codes: SDL's key symbols to the Windows virtual-key codes the key dispatch takes,
// and the front-end's own keys: F11 and Alt+Return switch full screen once per press and
// never reach the game.
#include <gtest/gtest.h>

#include <SDL_keyboard.h>
#include <SDL_keycode.h>

#include <vector>

#include "platform/sdl/vkey.h"

namespace mg {
namespace {

// Expected codes are Windows virtual-key numbers written out, and letters and digits share their
// uppercase ASCII codes, so SDLK_a gives 65. num_lock changes only the keypad: keypad 8 gives 104
// with Num Lock and 38, the Up arrow's code, without it. Anything with no code gives 0.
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
    // The SDL key is printed as a number, which names the failing case even for symbols such as
    // 0x3042.
    for (const Case& c : cases) EXPECT_EQ(virtual_key(c.key, c.num_lock), c.vk) << "SDL key " << c.key;
}

// Each event checks the return value: for a press, whether the key is kept from the game, and for
// a release, whether it switches full screen. F11 held through repeats gives true on every repeat,
// but only its one release switches.
TEST(WindowKeys, EachPressSwitchesOnceOnItsRelease) {
    struct Event {
        bool down;
        int32_t key;
        uint16_t mod;
        bool for_window;  // down: kept from the game; up: switches
    };
    const struct {
        const char* what;
        std::vector<Event> events;
    } cases[] = {
        {"F11", {{true, SDLK_F11, 0, true}, {false, SDLK_F11, 0, true}}},
        {"F11 with Shift", {{true, SDLK_F11, KMOD_LSHIFT, true}, {false, SDLK_F11, KMOD_LSHIFT, true}}},
        {"Alt+Return", {{true, SDLK_RETURN, KMOD_LALT, true}, {false, SDLK_RETURN, KMOD_LALT, true}}},
        {"Alt Gr+keypad Enter", {{true, SDLK_KP_ENTER, KMOD_RALT, true}, {false, SDLK_KP_ENTER, 0, true}}},
        {"Alt let go before Return", {{true, SDLK_RETURN, KMOD_LALT, true}, {false, SDLK_RETURN, 0, true}}},
        {"F11 held: repeats, one switch",
         {{true, SDLK_F11, 0, true}, {true, SDLK_F11, 0, true}, {true, SDLK_F11, 0, true}, {false, SDLK_F11, 0, true}}},
        {"a release gone astray: the next press still switches",
         {{true, SDLK_F11, 0, true}, {true, SDLK_F11, 0, true}, {false, SDLK_F11, 0, true}}},
        {"Return alone is the game's", {{true, SDLK_RETURN, 0, false}, {false, SDLK_RETURN, 0, false}}},
        {"Ctrl+Return is the game's", {{true, SDLK_RETURN, KMOD_LCTRL, false}, {false, SDLK_RETURN, 0, false}}},
        {"F10 and Space are the game's", {{true, SDLK_F10, 0, false}, {false, SDLK_F10, 0, false},
                                         {true, SDLK_SPACE, KMOD_LALT, false}, {false, SDLK_SPACE, 0, false}}},
        {"a release without its press does nothing", {{false, SDLK_F11, 0, false}}},
        {"Space let go during F11: no switch", {{true, SDLK_F11, 0, true}, {false, SDLK_SPACE, 0, false},
                                                {false, SDLK_F11, 0, true}, {false, SDLK_F11, 0, false}}},
    };
    for (const auto& c : cases) {
        // A fresh WindowKeys for each case, so no press claimed in one case can be released in the
        // next.
        WindowKeys keys;
        for (size_t i = 0; i < c.events.size(); ++i) {
            const Event& e = c.events[i];
            // The release carries no modifiers, so WindowKeys must remember which press it
            // claimed. In "Alt let go before Return" the up has mod 0 and still switches, while a
            // second F11 release after the first has switched gives false.
            const bool got = e.down ? window_key_down(keys, e.key, e.mod) : window_key_up(keys, e.key);
            EXPECT_EQ(got, e.for_window) << c.what << ", event " << i;
        }
    }
}

}  // namespace
}  // namespace mg
