// The drawing kit: boxes, lines and panels, the lamp, the block transfers, text and
// the number formatting the screens print with.
#include <gtest/gtest.h>

#include "shell/datafile.h"
#include "support/fixture.h"
#include "platform/sdl/native.h"

namespace mg {
namespace {

class Kit : public ::testing::Test {
protected:
    test::Recorder rec;
    std::unique_ptr<Form1> f = test::make_form(rec);
    Screen& s = f->PicScreen;

    int count(int x1, int y1, int x2, int y2, Color c) const {
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) n += s.Point(x, y) == c;
        return n;
    }
};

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
    for (const Case& c : cases)
        EXPECT_EQ(splus(c.fill, c.value, c.width), std::u32string(c.expected)) << utf8(c.value) << " @" << c.width;
}

TEST(NumberText, BlankOnlyInFrontOfNonNegative) {
    EXPECT_EQ(str(500), U" 500");
    EXPECT_EQ(str(0), U" 0");
    EXPECT_EQ(str(-10), U"-10");
    EXPECT_EQ(dec(-2147483647 - 1), U"-2147483648");
    EXPECT_EQ(u32(utf8(U"円・＼\\¥")), U"円・＼\\¥");
}

TEST_F(Kit, BoxIncludesBothCornersInAnyOrderAndClips) {
    s.Box(204, 4, 237, 37, kWhite);
    EXPECT_EQ(count(203, 3, 238, 38, kWhite), 34 * 34);
    EXPECT_EQ(s.Point(203, 4), kBlack);
    EXPECT_EQ(s.Point(238, 37), kBlack);
    s.Box(20, 20, 10, 10, kYellow);
    EXPECT_EQ(count(10, 10, 20, 20, kYellow), 121);
    s.Box(630, 390, 700, 500, kGreen);  // clipped at the edges
    EXPECT_EQ(count(630, 390, 635, 395, kGreen), 36);
    s.Box(-5, -10, 100, -1, kGreen);  // entirely outside: nothing
    EXPECT_EQ(s.Point(0, 0), kBlack);
}

TEST_F(Kit, PanelHasLightTopLeftDarkBottomRightAndGreyFace) {
    f->panelbox(0, 0, 85, 50);
    EXPECT_EQ(s.Point(0, 0), kWhite);
    EXPECT_EQ(s.Point(40, 0), kWhite);
    EXPECT_EQ(s.Point(0, 25), kWhite);
    EXPECT_EQ(s.Point(0, 50), kWhite);  // lines leave out their end pixel
    EXPECT_EQ(s.Point(85, 0), kDarkGrey);
    EXPECT_EQ(s.Point(85, 50), kDarkGrey);
    EXPECT_EQ(s.Point(40, 50), kDarkGrey);
    EXPECT_EQ(s.Point(85, 25), kDarkGrey);
    EXPECT_EQ(count(1, 1, 84, 49, kLightGrey), 84 * 49);
    EXPECT_EQ(count(0, 0, 86, 51, kBlack), 86 + 52);  // only the row and column beyond it
    EXPECT_EQ(s.CurrentX, 0);
    EXPECT_EQ(s.CurrentY, 50);
}

TEST_F(Kit, PanelDrawnAgainWipesItsInside) {
    f->panelbox(10, 10, 40, 20);
    s.Box(20, 15, 30, 20, kLightRed);
    f->panelbox(10, 10, 40, 20);
    EXPECT_EQ(count(11, 11, 49, 29, kLightGrey), 39 * 19);
}

TEST_F(Kit, LampIsDarkOrLitWithItsOutline) {
    f->ip_led(2, 0);
    EXPECT_EQ(s.Point(6, 232), kDarkRed);
    EXPECT_EQ(s.Point(2, 232), kBlack);  // outline at the left rim
    EXPECT_EQ(s.Point(6, 228), kBlack);
    EXPECT_EQ(s.Point(10, 232), kBlack);
    EXPECT_EQ(s.FillColor, kDarkRed);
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
            EXPECT_EQ(s.Point(6 + d, 232 + e), s.Point(6 - d, 232 + e));
            EXPECT_EQ(s.Point(6 + d, 232 + e), s.Point(6 + e, 232 + d));
        }
}

TEST_F(Kit, BlockTransfersCombineAllTwentyFourBits) {
    const Sheet& sheet = f->PicGrp[1];
    s.Box(100, 100, 131, 131, rgb(0x5A, 0xC3, 0x0F));
    s.BitBlt(100, 100, 32, 32, sheet, 64, 96, Rop::Invert);
    s.Box(200, 100, 231, 131, rgb(0x5A, 0xC3, 0x0F));
    s.BitBlt(200, 100, 32, 32, sheet, 64, 96, Rop::And);
    s.BitBlt(300, 100, 32, 32, sheet, 64, 96, Rop::Invert);  // onto black: a copy
    s.Box(400, 100, 431, 131, kWhite);
    s.BitBlt(400, 100, 32, 32, sheet, 64, 96, Rop::Copy);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const Color src = sheet.at(64 + x, 96 + y);
            ASSERT_EQ(s.Point(100 + x, 100 + y), src ^ rgb(0x5A, 0xC3, 0x0F));
            ASSERT_EQ(s.Point(200 + x, 100 + y), src & rgb(0x5A, 0xC3, 0x0F));
            ASSERT_EQ(s.Point(300 + x, 100 + y), src);
            ASSERT_EQ(s.Point(400 + x, 100 + y), src);
        }
}

TEST_F(Kit, MaskedDrawKeepsTheBackgroundAroundTheShape) {
    // A mask that is black in a 10 x 10 square and white elsewhere, and a picture that
    // is red in the same square and black elsewhere.
    Sheet sheet;
    sheet.w = 64;
    sheet.h = 32;
    sheet.px.assign(64 * 32, kBlack);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool shape = x >= 10 && x < 20 && y >= 10 && y < 20;
            sheet.px[size_t(y) * 64 + size_t(x)] = shape ? kLightRed : kBlack;
            sheet.px[size_t(y) * 64 + 32 + size_t(x)] = shape ? kBlack : kWhite;
        }
    s.Box(0, 0, 31, 31, kCounterTop);
    s.BitBlt(0, 0, 32, 32, sheet, 32, 0, Rop::And);
    s.BitBlt(0, 0, 32, 32, sheet, 0, 0, Rop::Invert);
    EXPECT_EQ(count(10, 10, 19, 19, kLightRed), 100);
    EXPECT_EQ(count(0, 0, 31, 31, kCounterTop), 32 * 32 - 100);
}

TEST_F(Kit, BlockTransferDrawsOnlyWhatLiesInsideSheetAndSurface) {
    const Sheet& sheet = f->PicGrp[0];  // 192 x 64
    s.Box(0, 0, 40, 40, kWhite);
    s.BitBlt(0, 0, 32, 32, sheet, 176, 48, Rop::Copy);  // 16 x 16 of it inside the sheet
    EXPECT_EQ(s.Point(15, 15), sheet.at(191, 63));
    EXPECT_EQ(s.Point(16, 15), kWhite);
    EXPECT_EQ(s.Point(15, 16), kWhite);
    s.BitBlt(620, 380, 32, 32, sheet, -8, 0, Rop::Copy);
    EXPECT_EQ(s.Point(620, 380), kBlack);  // that column of the source lies outside
    EXPECT_EQ(s.Point(628, 380), sheet.at(0, 0));
    EXPECT_EQ(s.Point(635, 395), sheet.at(7, 15));
}

TEST_F(Kit, TextChangesOnlyGlyphPixelsAndNeverErases) {
    f->panelbox(0, 0, 100, 20);
    s.ForeColor = kBlack;
    f->lprint(2, 2, U"8");
    Screen one = s;
    f->lprint(2, 2, U"1");
    int black_after_one = 0, black_after_both = 0, grey_changed = 0;
    for (int y = 2; y < 14; ++y)
        for (int x = 2; x < 8; ++x) {
            black_after_one += one.Point(x, y) == kBlack;
            black_after_both += s.Point(x, y) == kBlack;
            // every glyph pixel of "8" stays where "1" did not draw
            if (one.Point(x, y) == kBlack) {
                EXPECT_EQ(s.Point(x, y), kBlack);
            }
            grey_changed += one.Point(x, y) != kLightGrey && one.Point(x, y) != kBlack;
        }
    EXPECT_GT(black_after_one, 5);
    EXPECT_GT(black_after_both, black_after_one);  // "1" adds pixels that "8" left grey
    EXPECT_EQ(grey_changed, 0);                    // nothing but glyph or panel pixels
    EXPECT_EQ(s.Point(9, 8), kLightGrey);          // the cell's neighbour is untouched
}

TEST_F(Kit, TextKeepsToItsCellsAndAdvancesTheCurrentPoint) {
    // At 9 points half-width characters take 6 pixels and full-width ones 12.
    f->lprint(100, 100, U"12円");
    EXPECT_EQ(s.CurrentX, 100 + 6 + 6 + 12);
    for (int y = 0; y < Screen::H; ++y)
        for (int x = 0; x < Screen::W; ++x)
            if (s.Point(x, y) != kBlack) ADD_FAILURE() << "black text on black changed " << x << "," << y;
    s.ForeColor = kWhite;
    f->lprint(100, 100, U"12円");
    int outside = 0, inside = 0;
    for (int y = 90; y < 120; ++y)
        for (int x = 90; x < 140; ++x) {
            const bool lit = s.Point(x, y) != kBlack;
            const bool cell = x >= 100 && x < 124 && y >= 100 && y < 112;
            (cell ? inside : outside) += lit;
        }
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);
    // At 24 points a half-width figure cell is 16 x 32: eight of them fill 128 x 32.
    s.FontSize = 24;
    f->lprint(0, 200, U"\\1234567");
    EXPECT_EQ(s.CurrentX, 128);
}

TEST_F(Kit, BackslashIsDrawnAsTheYenSignInAHalfCell) {
    s.ForeColor = kWhite;
    f->lprint(10, 10, U"\\");
    // A yen sign has a vertical stem and two bars across it; a backslash would be one
    // diagonal stroke with at most a couple of lit pixels in any row.
    int widest_row = 0, lit = 0;
    for (int y = 10; y < 22; ++y) {
        int row = 0;
        for (int x = 10; x < 16; ++x) row += s.Point(x, y) != kBlack;
        widest_row = std::max(widest_row, row);
        lit += row;
    }
    for (int y = 0; y < 30; ++y)
        for (int x = 16; x < 30; ++x) ASSERT_EQ(s.Point(x, y), kBlack) << "outside the half cell";
    EXPECT_GE(widest_row, 4);
    EXPECT_GT(lit, 8);
}

TEST_F(Kit, ClearBlacksEverythingAndResetsTheCurrentPoint) {
    s.Box(0, 0, 635, 395, kWhite);
    f->lprint(50, 60, U"あ");
    s.Cls();
    EXPECT_EQ(s.CurrentX, 0);
    EXPECT_EQ(s.CurrentY, 0);
    for (Color c : s.px) ASSERT_EQ(c, kBlack);
}

}  // namespace
}  // namespace mg

namespace mg {
namespace {

// The tray erases a slot's label by filling its cells less their last column and row,
// so the small Gothic must leave those blank for every ingredient name it can print
// there; no character may reach outside its cell at all.
TEST_F(Kit, SmallTextLeavesTheLastColumnAndRowOfItsCellBlank) {
    const GameData data = read_data_file(test::data_dir() + "/" + kDataFileName, mg::decode_sjis);
    std::u32string label_chars, other_chars = U"0123456789円個・：！？、。ー～「」ゴミ生産数見放";
    for (const Ingredient& i : data.ingredient) label_chars += i.name;
    for (const MenuItem& m : data.menu) other_chars += m.name;
    s.ForeColor = kWhite;
    for (const std::u32string* chars : {&label_chars, &other_chars}) {
        for (char32_t c : *chars) {
            s.Cls();
            f->lprint(20, 20, std::u32string(1, c));
            const int cell = Fonts::half_width(c) ? 6 : 12;
            const int last = chars == &label_chars ? cell - 1 : cell;  // exclusive bound
            const int last_row = chars == &label_chars ? 11 : 12;
            int ink = 0;
            for (int y = 10; y < 40; ++y)
                for (int x = 10; x < 40; ++x) {
                    if (s.Point(x, y) == kBlack) continue;
                    ++ink;
                    EXPECT_TRUE(x >= 20 && x < 20 + last && y >= 20 && y < 20 + last_row)
                        << utf8(std::u32string(1, c)) << " inks " << x - 20 << "," << y - 20;
                }
            EXPECT_GT(ink, 0) << utf8(std::u32string(1, c));
        }
    }
}

}  // namespace
}  // namespace mg
