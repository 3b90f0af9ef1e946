// A sprite sheet: a 24-bit picture loaded once from a BMP file, read by block transfers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "screen/palette.h"

namespace mg {

struct Sheet {
    int w = 0;
    int h = 0;
    std::vector<Color> px;  // row-major, w * h

    Color at(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
};

// Loads a BMP file into a sheet. Throws StartupError naming the file when it is
// missing or not a readable bitmap.
Sheet load_sheet(const std::string& path);

// Decodes a BMP held in memory (for tests and fuzzing). Throws StartupError.
Sheet decode_sheet(const void* data, size_t size, const std::string& name);

// Refuses (StartupError naming the file) a sheet that does not hold the w x h cell at
// (x, y), which `what` needs: that picture would be missing from the screen.
void require_cell(const Sheet& sheet, const std::string& name, int x, int y, int w, int h,
                  const std::string& what);

// Writes a sheet as a 24-bit BMP (used by the art tool). Returns false on failure.
bool save_sheet_bmp(const Sheet& sheet, const std::string& path);

}  // namespace mg
