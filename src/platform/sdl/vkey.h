// Key codes: the window system's key symbols (SDL keycodes, passed as plain numbers)
// to the Windows virtual-key codes that the key dispatch works with.
#pragma once

#include <cstdint>

namespace mg {

// The virtual-key code of a key, or 0 for a key without one. Shift does not change the
// code (an "a" and an "A" are both 65). With Num Lock off the keypad's digit keys are
// the cursor keys printed on them, as on Windows.
int16_t virtual_key(int32_t keycode, bool num_lock);

// The keys the front-end keeps for itself: F11 and Alt+Return switch between the window
// and full screen. Their key-downs, auto-repeats included, never reach the game; the
// switch comes when the key is let go. A key-up can go astray while the window manager
// rearranges the window, and SDL then takes the next press for an auto-repeat: counting
// releases rather than presses, every press switches once.
struct WindowKeys {
    int32_t pending = 0;  // the key whose release switches, or 0
};

// A key-down: true when it is one of the front-end's keys (not for the game).
bool window_key_down(WindowKeys& k, int32_t keycode, uint16_t modifiers);

// A key-up: true when the window is to switch now.
bool window_key_up(WindowKeys& k, int32_t keycode);

}  // namespace mg
