// The drawing kit: panels, the lamp, and the number formatting the screens print with.
#include <gtest/gtest.h>

#include "support/support.h"

namespace mg {
namespace {

// Each test gets a fresh game, with f and the screen s.
class Kit : public test::GameTest {};

TEST(Splus, FillsCutsAndDropsLeadingBlanks) {
    struct Case {
        const char32_t* fill;
        std::u32string value;
        int width;
        const char32_t* expected;
    } cases[] = {
        {U" ", str(500), 3, U"500"},
        {U" ", str(-99), 6, U"   -99"},
        {U"0", str(9), 2, U"09"},
        {U"0", str(21), 2, U"21"},
        {U" ", U"\\0", 7, U"     \\0"},
        {U" ", U"\\1234567", 7, U"1234567"},
        {U" ", U"\\12345678", 7, U"2345678"},
        {U" ", str(90), 3, U" 90"},
        {U" ", str(0), 3, U"  0"},
        {U" ", str(-10), 3, U"-10"},
        {U" ", str(12), 4, U"  12"},
        {U" ", U"", 3, U"  "},  // an empty value leaves only the Z - 1 fill characters
    };
    // splus drops the value's leading blanks, puts width − 1 fill characters in front and keeps
    // the last width characters. For example, str(-99) gives "-99", five blanks in front make
    // eight characters, and the last six are "   -99"; "\\12345678" keeps "2345678".
    for (const Case& c : cases)
        EXPECT_EQ(splus(c.fill, c.value, c.width), std::u32string(c.expected)) << utf8(c.value) << " @" << c.width;
}

// str puts a blank before a number that is not negative, while dec puts none and reaches the most
// negative int.
TEST(NumberText, BlankOnlyInFrontOfNonNegative) {
    EXPECT_EQ(str(500), U" 500");
    EXPECT_EQ(str(0), U" 0");
    EXPECT_EQ(str(-10), U"-10");
    EXPECT_EQ(dec(-2147483647 - 1), U"-2147483648");
    EXPECT_EQ(u32(utf8(U"円・＼\\¥")), U"円・＼\\¥");
}

TEST_F(Kit, PanelHasLightTopLeftDarkBottomRightAndGreyFace) {
    // panelbox takes left, top, width and height, so (0, 0, 85, 50) covers x 0 to 85 and y 0 to
    // 50; count_color counts the pixels between two inclusive corners.
    f->panelbox(0, 0, 85, 50);
    EXPECT_EQ(s.Point(0, 0), kWhite);
    EXPECT_EQ(s.Point(40, 0), kWhite);
    EXPECT_EQ(s.Point(0, 25), kWhite);
    EXPECT_EQ(s.Point(0, 50), kWhite);  // lines leave out their end pixel
    EXPECT_EQ(s.Point(85, 0), kDarkGrey);
    EXPECT_EQ(s.Point(85, 50), kDarkGrey);
    EXPECT_EQ(s.Point(40, 50), kDarkGrey);
    EXPECT_EQ(s.Point(85, 25), kDarkGrey);
    EXPECT_EQ(test::count_color(s, 1, 1, 84, 49, kLightGrey), 84 * 49);
    EXPECT_EQ(test::count_color(s, 0, 0, 86, 51, kBlack), 86 + 52);  // only the row and column beyond it
    // The drawing position is left at the panel's bottom-left corner.
    EXPECT_EQ(s.CurrentX, 0);
    EXPECT_EQ(s.CurrentY, 50);
}

TEST_F(Kit, PanelDrawnAgainWipesItsInside) {
    f->panelbox(10, 10, 40, 20);
    s.Box(20, 15, 30, 20, kLightRed);
    f->panelbox(10, 10, 40, 20);
    // The second panel spans x 10 to 50 and y 10 to 30, so its inside of 39 by 19 pixels must be
    // light grey again, with the red box gone.
    EXPECT_EQ(test::count_color(s, 11, 11, 49, 29, kLightGrey), 39 * 19);
}

TEST_F(Kit, LampIsDarkOrLitWithItsOutline) {
    // ip_led(row, 0) draws the lamp dark with a black outline, and -1 draws it lit with a dark red
    // outline.
    f->ip_led(2, 0);
    EXPECT_EQ(s.Point(6, 232), kDarkRed);
    EXPECT_EQ(s.Point(2, 232), kBlack);  // outline at the left rim
    EXPECT_EQ(s.Point(6, 228), kBlack);
    EXPECT_EQ(s.Point(10, 232), kBlack);
    EXPECT_EQ(s.FillColor, kDarkRed);
    // The area is cleared to grey, so the lit lamp's reach of radius 4 can be checked on a fresh
    // background.
    s.Box(0, 220, 20, 240, kLightGrey);
    f->ip_led(2, -1);
    EXPECT_EQ(s.Point(6, 232), kLightRed);
    EXPECT_EQ(s.Point(2, 232), kDarkRed);
    EXPECT_EQ(s.Point(6, 236), kDarkRed);
    EXPECT_EQ(s.Point(1, 232), kLightGrey);  // nothing beyond radius 4
    EXPECT_EQ(s.Point(6, 237), kLightGrey);
    // The lamp is round and symmetric.
    for (int d = -4; d <= 4; ++d)
        for (int e = -4; e <= 4; ++e) {
            // Each pixel is compared with its mirror across the vertical axis and across the
            // diagonal.
            EXPECT_EQ(s.Point(6 + d, 232 + e), s.Point(6 - d, 232 + e));
            EXPECT_EQ(s.Point(6 + d, 232 + e), s.Point(6 + e, 232 + d));
        }
}

}  // namespace
}  // namespace mg
