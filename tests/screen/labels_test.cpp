// The labels over the surface: the title label's size follows its text, and it grows
// and shrinks about its centre.
#include <gtest/gtest.h>

#include <cmath>

#include "screen/labels.h"

namespace mg {
namespace {

TEST(TitleLabel, SizeFollowsTheTextOnItsCells) {
    TitleLabel t;  // "～ モグリコ ～": six full-width cells and two half-width ones
    t.SetFontSize(9);
    EXPECT_EQ(t.Width(), 6 * 12 + 2 * 6);
    EXPECT_EQ(t.Height(), 12);
    t.SetFontSize(24);
    EXPECT_EQ(t.Width(), 6 * 32 + 2 * 16);
    EXPECT_EQ(t.Height(), 32);
}

TEST(TitleLabel, GrowsAboutItsCentreWithoutDrift) {
    // The logo's zoom: placed centred at 1 point, then 3 points larger at a time.
    TitleLabel t;
    t.Top = 8;
    t.SetFontSize(1);
    t.Left = int(std::lround((640 - t.Width()) / 2.0));
    const int centre2 = 2 * t.Left + t.Width();
    for (int pt = 4; pt <= 76; pt += 3) {
        t.SetFontSize(int16_t(pt));
        const int now2 = 2 * t.Left + t.Width();
        // Exact wherever the width allows; never more than half a pixel off, never drifting.
        EXPECT_TRUE(now2 == centre2 || now2 == centre2 - 1) << pt << " pt: " << now2 << " vs " << centre2;
        EXPECT_EQ(t.Top, 8);
        EXPECT_EQ(t.FontSize, pt);
    }
    t.SetFontSize(1);
    EXPECT_EQ(2 * t.Left + t.Width(), centre2);
}

TEST(TitleLabel, MovedByHandKeepsItsNewCentre) {
    TitleLabel t;
    t.SetFontSize(12);  // 16-pixel cells: 112 wide
    t.Left = 100;       // centre at 156
    t.SetFontSize(24);  // 224 wide
    EXPECT_EQ(t.Left, 156 - 112);
    t.Left = -50;       // partly off the left edge: centre at 62
    t.SetFontSize(12);
    EXPECT_EQ(t.Left, 62 - 56);
}

}  // namespace
}  // namespace mg
