// Checks of what a screen shows, by drawing the expected text with the same kit into a
// copy of the background and comparing the pixels of the text's cells.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "screen/fonts.h"
#include "screen/surface.h"
#include "shell/form1.h"

namespace mg::test {

// Pixels that differ between two surfaces in the box from (x0, y0) to (x1, y1), both
// corners included.
inline int region_diff(const Screen& a, const Screen& b, int x0, int y0, int x1, int y1) {
    int diff = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (a.Point(x, y) != b.Point(x, y)) ++diff;
    return diff;
}

// Whether `actual` shows exactly `text` at (x, y) in 9-point `fore` (bold or not), drawn
// over what `background` holds there: every pixel of the text's cells must match. Fails
// also when the expected text leaves no ink, so that a missing font cannot pass.
inline ::testing::AssertionResult shows_text(const Screen& actual, const Screen& background, int x,
                                             int y, std::u32string_view text, Color fore,
                                             bool bold = false) {
    Screen expect = background;
    expect.fonts = actual.fonts;
    expect.ForeColor = fore;
    expect.FontSize = 9;
    expect.FontBold = bold;
    expect.CurrentX = int16_t(x);
    expect.CurrentY = int16_t(y);
    expect.Print(text);

    const int x1 = x + Fonts::text_width(text, points_to_px(9)) - 1;
    const int y1 = y + points_to_px(9) - 1;
    if (region_diff(expect, background, x, y, x1, y1) == 0)
        return ::testing::AssertionFailure() << "\"" << utf8(text) << "\" draws no pixels";
    const int diff = region_diff(actual, expect, x, y, x1, y1);
    if (diff != 0)
        return ::testing::AssertionFailure()
               << diff << " pixels differ from \"" << utf8(text) << "\" at (" << x << ", " << y << ")";
    return ::testing::AssertionSuccess();
}

// How many pixels of one colour lie in a box (both corners included).
inline int count_color(const Screen& s, int x0, int y0, int x1, int y1, Color c) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (s.Point(x, y) == c) ++n;
    return n;
}

}  // namespace mg::test
