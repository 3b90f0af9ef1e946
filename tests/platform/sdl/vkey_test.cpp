// The front-end's own keys: F11 and Alt+Return switch full screen once per press and
// never reach the game.
#include <gtest/gtest.h>

#include <SDL_keyboard.h>

#include "platform/sdl/vkey.h"

namespace mg {
namespace {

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
        WindowKeys keys;
        for (size_t i = 0; i < c.events.size(); ++i) {
            const Event& e = c.events[i];
            const bool got = e.down ? window_key_down(keys, e.key, e.mod) : window_key_up(keys, e.key);
            EXPECT_EQ(got, e.for_window) << c.what << ", event " << i;
        }
    }
}

}  // namespace
}  // namespace mg
