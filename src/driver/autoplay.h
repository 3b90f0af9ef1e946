// The autoplaying cook: a player who reads the shop (the orders, the panels, the tray)
// and presses one key at a time while the cook is idle. He serves the seated customers
// their orders and throws away a tray that nobody wants. The render tool, the soak and
// the benchmarks play whole days with him.
#pragma once

#include <cstdint>
#include <optional>

#include "shell/form1.h"

namespace mg {

struct Autoplay {
    int target = -1;  // the seat being cooked for, -1 for none

    // The key the cook presses now, if any.
    std::optional<int16_t> next_key(const Form1& f);
};

}  // namespace mg
