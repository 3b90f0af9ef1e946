// Small helpers shared by the shop-day tests: an opened shop, ticks, and comparing a
// screen region with a sheet cell.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/fixture.h"

namespace mg::test {

// A form with the shop opened (phase 1), as after Space on the title screen.
inline std::unique_ptr<Form1> open_shop(Recorder& rec) {
    auto f = make_form(rec);
    f->Open_prepare();
    return f;
}

inline void ticks(Form1& f, int n) {
    for (int i = 0; i < n; ++i) f.TmrSystem_Timer();
}

// Whether the w x h region of the screen at (dx, dy) equals the sheet's cell at (sx, sy).
inline bool shows_cell(const Screen& s, int dx, int dy, const Sheet& sheet, int sx, int sy, int w = 32,
                       int h = 32) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (s.Point(dx + x, dy + y) != sheet.at(sx + x, sy + y)) return false;
    return true;
}

// Whether every pixel of the box from (x1, y1) to (x2, y2), both included, is `c`.
inline bool all_of_box(const Screen& s, int x1, int y1, int x2, int y2, Color c) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (s.Point(x, y) != c) return false;
    return true;
}

// Pixels of the box that are exactly `c`.
inline int count_in_box(const Screen& s, int x1, int y1, int x2, int y2, Color c) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) n += s.Point(x, y) == c;
    return n;
}

// What `text` looks like when printed at (x, y) over a box of `ground` from (x, y) to
// (x2, y2), drawn on a scratch surface with the same fonts: for comparing a figure.
inline bool shows_text(const Form1& f, int x, int y, int x2, int y2, Color ground, std::u32string_view text,
                       int16_t points, Color colour = kBlack) {
    Screen scratch;
    scratch.fonts = f.PicScreen.fonts;
    scratch.Box(x, y, x2, y2, ground);
    scratch.ForeColor = colour;
    scratch.FontSize = points;
    scratch.CurrentX = int16_t(x);
    scratch.CurrentY = int16_t(y);
    scratch.Print(text);
    for (int yy = y; yy <= y2; ++yy)
        for (int xx = x; xx <= x2; ++xx)
            if (scratch.Point(xx, yy) != f.PicScreen.Point(xx, yy)) return false;
    return true;
}

// Where the PNGs of a test go.
inline std::string shot_path(const std::string& name) { return std::string(MG_BINARY_DIR) + "/" + name; }

}  // namespace mg::test
