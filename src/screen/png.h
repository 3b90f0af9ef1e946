// Writes pictures as PNG files: screenshots of the surface or of the whole window.
#pragma once

#include <cstdint>
#include <string>

#include "screen/palette.h"

namespace mg {

// Writes w x h pixels (row-major, 0x00RRGGBB) as an 8-bit RGB PNG, or RGBA when an
// opacity (0 to 255) is given for every pixel. False on failure.
bool write_png(const std::string& path, const Color* px, int w, int h, const uint8_t* alpha = nullptr);

}  // namespace mg
