// Composes what the window shows: the window face, PicScreen's sunken border, the
// surface, and the visible labels over it, clipped to the drawing area.
#pragma once

#include <vector>

#include "screen/palette.h"

namespace mg {

struct Form1;

// Fills `out` with the kClientW x kClientH client area (row-major, 0x00RRGGBB).
void compose_client(const Form1& form, std::vector<Color>& out);

}  // namespace mg
