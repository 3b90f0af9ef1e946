// The drawing surface: boxes, block transfers, text and clearing, each clipped at the
// edges, and the damage every drawing call reports for the window to show again.
#include <gtest/gtest.h>

#include <functional>

#include "support/support.h"

namespace mg {
namespace {

class Surface : public test::GameTest {};

// The bounding box of the pixels that differ between two pictures of w x h.
Rect changed(const std::vector<Color>& a, const std::vector<Color>& b, int w, int h) {
    Rect r;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (a[size_t(y) * size_t(w) + size_t(x)] != b[size_t(y) * size_t(w) + size_t(x)])
                r = unite(r, {x, y, x + 1, y + 1});
    return r;
}

TEST_F(Surface, BoxIncludesBothCornersInAnyOrderAndClips) {
    s.Box(204, 4, 237, 37, kWhite);
    EXPECT_EQ(test::count_color(s, 203, 3, 238, 38, kWhite), 34 * 34);
    EXPECT_EQ(s.Point(203, 4), kBlack);
    EXPECT_EQ(s.Point(238, 37), kBlack);
    s.Box(20, 20, 10, 10, kYellow);
    EXPECT_EQ(test::count_color(s, 10, 10, 20, 20, kYellow), 121);
    s.Box(630, 390, 700, 500, kGreen);  // clipped at the edges
    EXPECT_EQ(test::count_color(s, 630, 390, 635, 395, kGreen), 36);
    s.Box(-5, -10, 100, -1, kGreen);  // entirely outside: nothing
    EXPECT_EQ(s.Point(0, 0), kBlack);
}

TEST_F(Surface, BlockTransfersCombineAllTwentyFourBits) {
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

TEST_F(Surface, MaskedDrawKeepsTheBackgroundAroundTheShape) {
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
    EXPECT_EQ(test::count_color(s, 10, 10, 19, 19, kLightRed), 100);
    EXPECT_EQ(test::count_color(s, 0, 0, 31, 31, kCounterTop), 32 * 32 - 100);
}

TEST_F(Surface, BlockTransferDrawsOnlyWhatLiesInsideSheetAndSurface) {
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

TEST_F(Surface, TextChangesOnlyGlyphPixelsAndNeverErases) {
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

TEST_F(Surface, TextKeepsToItsCellsAndAdvancesTheCurrentPoint) {
    // At 9 points half-width characters take 6 pixels and full-width ones 12.
    s.Cls();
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

TEST_F(Surface, ClearBlacksEverythingAndResetsTheCurrentPoint) {
    s.Box(0, 0, 635, 395, kWhite);
    f->lprint(50, 60, U"あ");
    s.Cls();
    EXPECT_EQ(s.CurrentX, 0);
    EXPECT_EQ(s.CurrentY, 0);
    for (Color c : s.px) ASSERT_EQ(c, kBlack);
}

TEST_F(Surface, EachDrawingCallReportsTheDamageItDidAndLittleMore) {
    struct Case {
        const char* what;
        std::function<void()> draw;
        Rect bound;    // the damage lies within this
        bool exact;    // and is exactly it
    } cases[] = {
        {"box", [&] { s.Box(20, 25, 10, 10, kWhite); }, {10, 10, 21, 26}, true},
        {"box cut at the edges", [&] { s.Box(-5, -5, 3, 500, kWhite); }, {0, 0, 4, Screen::H}, true},
        {"box outside", [&] { s.Box(700, 10, 710, 20, kWhite); }, {}, true},
        {"pixel", [&] { s.PSet(7, 8, kWhite); }, {7, 8, 8, 9}, true},
        {"line", [&] { s.Line(50, 30, 5, 5, kWhite); }, {5, 5, 51, 31}, false},
        {"lamp", [&] { f->ip_led(1, -1); }, {2, 148, 11, 157}, true},
        {"panel", [&] { f->panelbox(100, 200, 85, 50); }, {100, 200, 186, 251}, true},
        {"9-point text", [&] { f->lprint(30, 40, U"売上¥0"); }, {30, 40, 30 + 12 * 3 + 6, 52}, false},
        {"24-point bold figure",
         [&] {
             s.FontSize = 24;
             s.FontBold = true;
             f->lprint(4, 16, U"09");
             s.FontSize = 9;
             s.FontBold = false;
         },
         {2, 14, 4 + 32 + 2, 16 + 32 + 2}, false},
        {"text past the right edge", [&] { f->lprint(630, 100, U"ＡＢ"); }, {630, 100, Screen::W, 112}, false},
        {"block transfer cut at the corner", [&] { s.BitBlt(620, 390, 32, 32, f->PicGrp[0], 0, 0, Rop::Copy); },
         {620, 390, Screen::W, Screen::H}, true},
        {"clear", [&] { s.Cls(); }, {0, 0, Screen::W, Screen::H}, true},
    };
    for (const Case& c : cases) {
        // A surface where every drawing shows: no pixel is black, white or grey.
        for (int y = 0; y < Screen::H; ++y)
            for (int x = 0; x < Screen::W; ++x) s.PSet(x, y, rgb(x % 251 + 3, y % 241 + 5, 77));
        s.take_damage();
        const std::vector<Color> before = s.px;
        c.draw();
        const Region damage = s.take_damage();
        EXPECT_LE(damage.n, 1) << c.what;  // one call, one box
        const Rect d = damage.bounds();
        const Rect ch = changed(before, s.px, Screen::W, Screen::H);
        EXPECT_TRUE(test::contains(d, ch)) << c.what << ": changed " << test::rect_text(ch) << " outside the damage " << test::rect_text(d);
        if (c.exact)
            EXPECT_EQ(d, c.bound) << c.what << ": damage " << test::rect_text(d);
        else
            EXPECT_TRUE(test::contains(c.bound, d) && !d.empty()) << c.what << ": damage " << test::rect_text(d) << " beyond " << test::rect_text(c.bound);
        EXPECT_TRUE(s.take_damage().empty()) << c.what;
    }
}

}  // namespace
}  // namespace mg
