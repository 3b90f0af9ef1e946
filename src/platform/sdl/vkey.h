// Key codes: the window system's key symbols (SDL keycodes, passed as plain numbers)
// to the Windows virtual-key codes that the key dispatch works with.
#pragma once

#include <cstdint>

namespace mg {

// The virtual-key code of a key, or 0 for a key without one. Shift does not change the
// code (an "a" and an "A" are both 65). With Num Lock off the keypad's digit keys are
// the cursor keys printed on them, as on Windows.
int16_t virtual_key(int32_t keycode, bool num_lock);

}  // namespace mg
