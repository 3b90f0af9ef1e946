// What the title and the results screen share with those who check them: the results
// screen's panels and the title timer's beat.
#pragma once

#include <cstdint>

namespace mg {

// A raised panel as panelbox draws it, from (x, y) to (x + w, y + h).
struct Panel {
    int16_t x, y, w, h;
};

// The results screen: the results, the heading tab over their top-left corner, the verdict.
constexpr Panel kResultsPanel{235, 107, 176, 99};
constexpr Panel kResultsTab{228, 100, 84, 14};
constexpr Panel kVerdictPanel{194, 220, 252, 30};

// The title timer's beat while the logo grows; the results screen starts it at this beat too.
constexpr int32_t kZoomInterval = 50;

}  // namespace mg
