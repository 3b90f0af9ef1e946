// What the game's window should show, checked on screenshots of its client area: pixels
// of the drawing area, texts drawn with the game's own kit and fonts, cells of its sprite
// sheets. The Linux and the Wine end-to-end tests share them.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "screen/fonts.h"
#include "screen/palette.h"
#include "screen/sheet.h"
#include "screen/surface.h"
#include "xharness.h"

namespace e2e {

constexpr int kClientW = 656, kClientH = 416;
constexpr int kArea = 10;  // the drawing area starts at client (10, 10)

constexpr Rgb kBlack = rgb(0, 0, 0);
constexpr Rgb kWhite = rgb(255, 255, 255);
constexpr Rgb kLightGrey = rgb(192, 192, 192);
constexpr Rgb kDarkGrey = rgb(128, 128, 128);
constexpr Rgb kDarkRed = rgb(128, 0, 0);
constexpr Rgb kLightRed = rgb(255, 0, 0);
constexpr Rgb kYellow = rgb(255, 255, 0);
constexpr Rgb kLightBlue = rgb(0, 0, 255);
constexpr Rgb kCounterTop = rgb(80, 170, 80);
constexpr Rgb kCounterFront = rgb(128, 170, 128);

// A pixel of the drawing area in a screenshot of the client area.
inline Rgb at(const Shot& s, int x, int y) { return s.at(kArea + x, kArea + y); }

// The game's fonts as this machine's front-end finds them, for drawing the texts the
// screens should show.
const mg::Fonts& fonts();

// A surface prepared by `draw`, compared with the screenshot over an inclusive box of
// the drawing area. Reports the first difference.
template <class Draw>
::testing::AssertionResult area_matches(const Shot& s, int x0, int y0, int x1, int y1, Draw draw) {
    mg::Screen expected;
    expected.fonts = &fonts();
    draw(expected);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const Rgb want = expected.Point(x, y);
            const Rgb got = at(s, x, y);
            if (want != got)
                return ::testing::AssertionFailure() << "first difference at (" << x << ", " << y << "): shows "
                                                     << rgb_text(got) << ", expected " << rgb_text(want);
        }
    return ::testing::AssertionSuccess();
}

// Whether the 32 x 32 box at (x, y) of the drawing area shows the sheet's cell exactly.
bool shows_cell(const Shot& s, int x, int y, const mg::Sheet& sheet, int cx, int cy);

// The clock box's hour figure: two 24-point digits on light grey at (4, 16).
std::function<void(mg::Screen&)> hour_figure(const char32_t* digits, mg::Color colour);

// The best net profit on the title screen: "   -99円" in light red before the first day.
void title_best_sales(mg::Screen& e);

}  // namespace e2e
