// Presenting: the composed client area in the page's <canvas>, which has the client
// area's size; the page scales it up by whole pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "driver/compose.h"

namespace mg {

struct Form1;

struct Canvas {
    Frame frame;                 // the client area as composed (0x00RRGGBB)
    std::vector<uint32_t> rgba;  // a changed rectangle as the canvas takes it: bytes R, G, B, A
};

// Puts what changed in the surface and the labels since the last time on the canvas; the
// first time, the whole client area.
void present(Canvas& c, Form1& form);

}  // namespace mg
