// Key codes: a page's key event (its `key` and `code` values) to the Windows
// virtual-key codes that the key dispatch works with.
#pragma once

#include <cstdint>
#include <string_view>

namespace mg {

// The virtual-key code of a key event, or 0 for a key without one. `key` is the key's
// meaning on the keyboard's layout ("a", "A", "ArrowLeft", "!"), `code` the key's place
// ("KeyA", "Digit1", "Numpad4"). As on the desktop, Shift does not change the code (an
// "a" and an "A" are both 65, "!" on the 1 key is 49), and with Num Lock off the
// keypad's digit keys are the cursor keys printed on them.
int16_t virtual_key(std::string_view key, std::string_view code);

}  // namespace mg
