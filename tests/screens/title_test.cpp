// The title screen: the menu and the best net profit, the zooming logo, the pages of
// the recipe book and the title timer outside the title.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "support/support.h"

namespace mg::test {
namespace {

std::u32string two_digits(const char* prefix, int n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%02d", prefix, n);
    return u32(buf);
}

class TitleTest : public ::testing::Test {
protected:
    Game g;
    std::unique_ptr<Form1>& f = g.f;

    // The two empty panels of a page on black.
    static Screen page_background() {
        Expected e;
        e.panel(192, 250, 255, 83).panel(194, 264, 251, 14);
        return e.screen();
    }
    static Screen black() { return Screen(); }

    // The logo's centre lies at x = 320 (within a pixel).
    void expect_logo_centred() {
        EXPECT_LE(std::abs(2 * f->LblTitle.Left + f->LblTitle.Width() - 640), 2)
            << "size " << f->LblTitle.FontSize << " left " << f->LblTitle.Left << " width "
            << f->LblTitle.Width();
    }
    // Lets the driver's clock run through n events of the title timer.
    void events(int n) {
        for (int i = 0; i < n; ++i) g.run(uint64_t(f->TmrTitle.Interval));
    }
};

TEST_F(TitleTest, MenuAndBestProfit) {
    struct Case {
        int32_t best;
        const char* figure;
        Color color;
    };
    const Case cases[] = {
        {-99, "   -99円", kLightRed},
        {-1, "    -1円", kLightRed},
        {0, "     0円", kWhite},
        {1234, "  1234円", kWhite},
        {1234567, "234567円", kWhite},  // six cells keep the last six digits
    };
    const Screen bg = black();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.best);
        f->st.phase = kPhaseClosing;
        f->PicScreen.Box(0, 0, 635, 395, kDarkRed);  // whatever was on the screen before
        f->TmrTitle.Stop();
        f->st.best_sales = c.best;
        g.key(kVkSpace);  // Space on the results

        EXPECT_EQ(f->st.phase, kPhaseTitle);
        EXPECT_EQ(f->st.best_sales, c.best);
        EXPECT_TRUE(shows_text(f->PicScreen, bg, 248, 150, u32("開店・・・[スペース]キー"), kWhite));
        EXPECT_TRUE(shows_text(f->PicScreen, bg, 248, 163, u32("休暇・・・     [Esc]キー"), kWhite));
        EXPECT_TRUE(shows_text(f->PicScreen, bg, 248, 189, u32("最高売上額・・・"), kWhite));
        EXPECT_TRUE(shows_text(f->PicScreen, bg, 344, 189, u32(c.figure), c.color));
        // The whole screen was cleared: nothing but the menu's colour on black, and all
        // three lines end at x = 391.
        EXPECT_EQ(count_color(f->PicScreen, 0, 0, 635, 395, kDarkRed), 0);
        EXPECT_EQ(region_diff(f->PicScreen, bg, 0, 0, 247, 395), 0);
        EXPECT_EQ(region_diff(f->PicScreen, bg, 392, 0, 635, 395), 0);
        for (int y : {150, 163, 189})
            EXPECT_GT(region_diff(f->PicScreen, bg, 380, y, 391, y + 11), 0) << "line at " << y;

        EXPECT_EQ(f->PicScreen.ForeColor, kBlack);
        EXPECT_FALSE(f->PicScreen.FontBold);
        EXPECT_EQ(f->PicScreen.FontSize, 9);
        EXPECT_EQ(f->TmrTitle.Interval, 50);
        EXPECT_TRUE(f->TmrTitle.Enabled);
    }
}

TEST_F(TitleTest, LogoGrowsFor24EventsThenTheFirstPageShowsAtOnce) {
    f->st.book_index = 9;  // left over from an earlier title screen
    f->title_prepare();
    EXPECT_EQ(f->LblTitle.FontSize, 1);
    EXPECT_TRUE(f->LblTitle.Visible);
    EXPECT_EQ(f->LblTitle.Top, 8);
    expect_logo_centred();

    for (int k = 1; k <= 23; ++k) {
        g.run(49);
        ASSERT_EQ(f->LblTitle.FontSize, 1 + 3 * (k - 1)) << "an event before its 50 ms";
        g.run(1);
        ASSERT_EQ(f->LblTitle.FontSize, 1 + 3 * k);
        EXPECT_EQ(f->TmrTitle.Interval, 50);
        EXPECT_EQ(f->LblTitle.Top, 8);
        expect_logo_centred();
    }
    EXPECT_EQ(f->PicScreen.Point(192, 250), kBlack) << "no page while the logo grows";
    const uint32_t generation = f->TmrTitle.generation;

    g.run(50);  // the 24th event passes 72 points
    EXPECT_EQ(f->LblTitle.FontSize, 73);
    expect_logo_centred();
    EXPECT_EQ(f->TmrTitle.Interval, 5000);
    EXPECT_TRUE(f->TmrTitle.Enabled);
    EXPECT_NE(f->TmrTitle.generation, generation) << "the new interval starts a new countdown";
    EXPECT_EQ(f->st.book_index, 1);
    const Screen bg = page_background();
    EXPECT_TRUE(shows_text(f->PicScreen, bg, 400, 252, u32("No.00/26"), kBlack));

    g.run(4999);  // the next page comes five seconds after the first
    EXPECT_EQ(f->st.book_index, 1);
    g.run(1);  // and from now on the logo keeps its size
    EXPECT_EQ(f->LblTitle.FontSize, 73);
    EXPECT_EQ(f->TmrTitle.Interval, 5000);
    EXPECT_EQ(f->st.book_index, 2);
}

TEST_F(TitleTest, BookTurnsThroughEveryItemAndWraps) {
    f->title_prepare();
    events(23);
    const Screen bg = page_background();
    for (int page = 0; page < 29; ++page) {
        events(1);
        const int item = page % 27;
        SCOPED_TRACE(page);
        // The page and its name plate.
        EXPECT_EQ(f->PicScreen.Point(192, 250), kWhite);
        EXPECT_EQ(f->PicScreen.Point(447, 250), kDarkGrey);
        EXPECT_EQ(f->PicScreen.Point(447, 333), kDarkGrey);
        EXPECT_EQ(f->PicScreen.Point(194, 264), kWhite);
        EXPECT_EQ(f->PicScreen.Point(445, 278), kDarkGrey);
        EXPECT_TRUE(shows_text(f->PicScreen, bg, 400, 252, two_digits("No.", item) + U"/26", kBlack));
        EXPECT_TRUE(shows_text(f->PicScreen, bg, 196, 266, U"< " + two_digits("料理", item) + U" >",
                               kBlack, true));
        EXPECT_EQ(f->st.book_index, (item + 1) % 27);
    }
    EXPECT_EQ(f->PicScreen.ForeColor, kBlack);
    EXPECT_FALSE(f->PicScreen.FontBold);
}

TEST_F(TitleTest, RecipeLinesStandAtTheirCharacterPlaces) {
    struct Case {
        const char* recipe;
        int lines[4];  // ingredient listed on each line, -1 for an empty line
    };
    const Case cases[] = {
        {"3ZZZ", {3, -1, -1, -1}},
        {"Z5Z7", {-1, 5, -1, 7}},
        {"ABCF", {10, 11, 12, 15}},
        {"ZZZZ", {-1, -1, -1, -1}},
        {"9", {9, 0, 0, 0}},        // missing characters list ingredient 0
        {"G1Z?", {0, 1, -1, 0}},    // so do characters that are not hex digits
    };
    const Screen bg = page_background();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recipe);
        f->PicScreen.Cls();
        f->st.menu[4].recipe = u32(c.recipe);
        f->st.book_index = 4;
        f->book_page();
        EXPECT_TRUE(shows_text(f->PicScreen, bg, 196, 266, U"< 料理04 >", kBlack, true));
        for (int i = 0; i < 4; ++i) {
            const int y = 281 + 13 * i;
            if (c.lines[i] < 0)
                EXPECT_EQ(region_diff(f->PicScreen, bg, 193, y, 446, y + 12), 0) << "line " << i;
            else
                EXPECT_TRUE(shows_text(f->PicScreen, bg, 218, y, U"・" + two_digits("具材", c.lines[i]),
                                       kBlack))
                    << "line " << i;
        }
        EXPECT_EQ(f->st.book_index, 5);
    }
}

TEST_F(TitleTest, APageWipesThePreviousOne) {
    f->st.menu[0].name = u32("とても長い名前の料理ですね");
    f->st.menu[0].recipe = u32("0123");
    f->st.menu[1].name = u32("水");
    f->st.menu[1].recipe = u32("ZZZZ");
    f->PicScreen.Cls();  // as the expected page is drawn on black
    f->st.book_index = 0;
    f->book_page();
    f->book_page();

    Expected e;
    e.kit().st.menu[1] = f->st.menu[1];
    e.kit().st.book_index = 1;
    e.kit().book_page();
    EXPECT_EQ(region_diff(f->PicScreen, e.screen(), 0, 0, 635, 395), 0);
}

TEST_F(TitleTest, TimerDoesNothingOutsideTheTitle) {
    for (uint8_t phase : {kPhaseOpen, kPhaseClosing, kPhaseAbandoned}) {
        for (int grown : {0, 24}) {
            SCOPED_TRACE(testing::Message() << "phase " << int(phase) << ", events before " << grown);
            f->title_prepare();
            events(grown);
            f->st.phase = phase;
            f->TmrTitle.SetInterval(50);  // as the results screen leaves it
            const Screen before = f->PicScreen;
            const int16_t size = f->LblTitle.FontSize;
            const uint8_t index = f->st.book_index;

            events(200);
            EXPECT_EQ(f->LblTitle.FontSize, size);
            EXPECT_EQ(f->TmrTitle.Interval, 50);
            EXPECT_EQ(f->st.book_index, index);
            EXPECT_EQ(region_diff(f->PicScreen, before, 0, 0, 635, 395), 0);
        }
    }
}

TEST_F(TitleTest, EveryTitleRestartsTheZoomAndTheBook) {
    // Left early (Space before the logo had grown), and left after some pages.
    for (int before : {10, 27}) {
        SCOPED_TRACE(before);
        f->title_prepare();
        events(before);
        // The shop opens and its day ends: phase moves on, the logo is hidden.
        f->st.phase = kPhaseOpen;
        f->LblTitle.Visible = false;
        f->TmrTitle.Stop();
        f->st.phase = kPhaseClosing;
        f->TmrTitle.SetInterval(50);
        f->TmrTitle.Start();

        g.key(kVkSpace);  // Space on the results
        EXPECT_EQ(f->LblTitle.FontSize, 1);
        EXPECT_TRUE(f->LblTitle.Visible);
        expect_logo_centred();
        EXPECT_EQ(f->TmrTitle.Interval, 50);
        events(23);
        EXPECT_EQ(f->PicScreen.Point(192, 250), kBlack);
        events(1);
        EXPECT_TRUE(shows_text(f->PicScreen, page_background(), 400, 252, u32("No.00/26"), kBlack));
    }
}

}  // namespace
}  // namespace mg::test
