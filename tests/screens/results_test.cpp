// The day's results: the figures, the verdict by phase and net profit, the best net
// profit of the run, what the screen leaves running, and the glyphs it finds ready.
#include <gtest/gtest.h>

#include <string>

#include "support/support.h"

namespace mg::test {
namespace {

class ResultsTest : public ::testing::Test {
protected:
    Game g;
    std::unique_ptr<Form1>& f = g.f;

    // The three empty panels and the rule on black.
    static Screen background() {
        Expected e;
        e.panel(235, 107, 176, 99).panel(228, 100, 84, 14).panel(194, 220, 252, 30).box(237, 186, 409, 186, kBlack);
        return e.screen();
    }

    // A day that ends with these takings and this waste.
    void end_day(uint8_t phase, int32_t sales, int16_t waste) {
        f->st.phase = phase;
        f->st.sales = sales;
        f->st.waste_count = waste;
        f->ending();
    }
};

std::u32string net_line(int32_t n) { return u32("純利益     ： " + std::to_string(n) + "円"); }

TEST_F(ResultsTest, VerdictByPhaseAndNetProfit) {
    struct Case {
        uint8_t phase;
        int32_t sales;
        int16_t waste;
        int32_t net;
        const char* tab;
        const char* first;
        const char* second;
    };
    const char* closing = "閉店時間です。";
    const char* big = "めでたく、大幅黒字になりました。";
    const char* small = "たいした利益を出せず。";
    const char* loss = "赤字を計上してしまいました。";
    const Case cases[] = {
        {kPhaseClosing, 3000, 0, 3000, closing, big, "よっ、敏腕店長！！にくいね。"},
        {kPhaseClosing, 3040, 1, 2990, closing, big, "給料たっぷりでウハウハです。"},
        {kPhaseClosing, 1000, 0, 1000, closing, big, "給料たっぷりでウハウハです。"},
        {kPhaseClosing, 990, 0, 990, closing, small, "目指せ。敏腕店長！！"},
        {kPhaseClosing, 100, 2, 0, closing, small, "目指せ。敏腕店長！！"},
        {kPhaseClosing, 40, 1, -10, closing, loss, "ゴミ出し過ぎ。"},
        {kPhaseClosing, 0, 7, -350, closing, loss, "ゴミ出し過ぎ。"},
        {kPhaseClosing, -10, 0, -10, closing, loss, "給料無しです。"},
        {kPhaseClosing, -10, 2, -110, closing, loss, "給料無しです。"},
        {kPhaseAbandoned, 52000, 0, 52000, "店じまいです。", "お店は、お客さんに見放されてしまいました。",
         "あなたは、クビです。"},
        {kPhaseAbandoned, 0, 3, -150, "店じまいです。", "お店は、お客さんに見放されてしまいました。",
         "あなたは、クビです。"},
    };
    const Screen bg = background();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "phase " << int(c.phase) << ", net " << c.net);
        end_day(c.phase, c.sales, c.waste);
        const Color net_color = c.net < 0 ? kLightRed : kBlack;

        EXPECT_EQ(f->st.sales, c.net);
        EXPECT_EQ(f->st.phase, c.phase);
        EXPECT_TRUE(shows_text(f->PicScreen, bg, 230, 102, u32(c.tab), kBlack));
        EXPECT_TRUE(shows_text(f->PicScreen, bg, 196, 222, u32(c.first), kBlack));
        EXPECT_TRUE(shows_text(f->PicScreen, bg, 196, 235, u32(c.second), kBlack));
        EXPECT_TRUE(shows_text(f->PicScreen, bg, 237, 193, net_line(c.net), net_color));
        // Light red glyph pixels only on a loss.
        EXPECT_EQ(count_color(f->PicScreen, 237, 193, 409, 204, kLightRed) > 0, c.net < 0);
        EXPECT_EQ(f->PicScreen.ForeColor, kBlack);
    }
}

TEST_F(ResultsTest, ScreenLayout) {
    for (OrderLabel& label : f->LblOrder) label.Visible = true;
    f->TmrTitle.SetInterval(5000);
    f->TmrTitle.Stop();
    f->PicScreen.Box(0, 0, 635, 395, kYellow);  // the shop screen
    end_day(kPhaseClosing, 3040, 1);

    const Screen& s = f->PicScreen;
    const Screen bg = background();
    EXPECT_EQ(count_color(s, 0, 0, 635, 395, kYellow), 0);
    for (const OrderLabel& label : f->LblOrder) EXPECT_FALSE(label.Visible);

    // Panel corners: the results panel with the heading tab over its top-left corner,
    // and the verdict panel.
    EXPECT_EQ(s.Point(228, 100), kWhite);
    EXPECT_EQ(s.Point(312, 100), kDarkGrey);
    EXPECT_EQ(s.Point(312, 114), kDarkGrey);
    EXPECT_EQ(s.Point(235, 115), kWhite);
    EXPECT_EQ(s.Point(411, 107), kDarkGrey);
    EXPECT_EQ(s.Point(411, 206), kDarkGrey);
    EXPECT_EQ(s.Point(194, 220), kWhite);
    EXPECT_EQ(s.Point(446, 250), kDarkGrey);
    EXPECT_EQ(s.Point(405, 115), kLightGrey);
    EXPECT_EQ(s.Point(300, 248), kLightGrey);
    // The rule: one black pixel high from x 237 to 409, grey face around it.
    EXPECT_EQ(count_color(s, 237, 186, 409, 186, kBlack), 173);
    EXPECT_EQ(s.Point(236, 186), kLightGrey);
    EXPECT_EQ(s.Point(410, 186), kLightGrey);
    EXPECT_EQ(count_color(s, 237, 185, 409, 185, kLightGrey), 173);
    EXPECT_EQ(count_color(s, 237, 187, 409, 187, kLightGrey), 173);

    EXPECT_TRUE(shows_text(s, bg, 271, 129, u32("=== 本日の結果 ==="), kBlack));
    EXPECT_TRUE(shows_text(s, bg, 237, 155, u32("売上額     ： 3040円"), kBlack));
    EXPECT_TRUE(shows_text(s, bg, 237, 168, u32("ゴミ生産数 ： 1個 * \\50 = 50円"), kBlack));
    EXPECT_TRUE(shows_text(s, bg, 235, 300, u32("タイトル・・・[スペース]キー"), kWhite));
    // Nothing else on the black below the panels.
    EXPECT_EQ(region_diff(s, bg, 0, 251, 635, 299), 0);
    EXPECT_EQ(region_diff(s, bg, 0, 312, 635, 395), 0);

    EXPECT_EQ(s.ForeColor, kBlack);
    EXPECT_FALSE(s.FontBold);
    EXPECT_EQ(s.FontSize, 9);
    EXPECT_EQ(f->TmrTitle.Interval, 50);
    EXPECT_TRUE(f->TmrTitle.Enabled);
}

TEST_F(ResultsTest, NoWasteShowsZeroCost) {
    end_day(kPhaseClosing, 1230, 0);
    const Screen bg = background();
    EXPECT_TRUE(shows_text(f->PicScreen, bg, 237, 168, u32("ゴミ生産数 ： 0個 * \\50 = 0円"), kBlack));
    EXPECT_TRUE(shows_text(f->PicScreen, bg, 237, 193, net_line(1230), kBlack));
    EXPECT_EQ(f->st.sales, 1230);
}

TEST_F(ResultsTest, BestNetProfitAfterEitherEnding) {
    struct Day {
        uint8_t phase;
        int32_t sales;
        int16_t waste;
        int32_t best;
    };
    const Day days[] = {
        {kPhaseClosing, 0, 3, -99},       // -150 is worse than the start's -99
        {kPhaseClosing, 0, 1, -50},       // -50 is better
        {kPhaseAbandoned, 800, 0, 800},   // an abandoned shop counts too
        {kPhaseClosing, 300, 0, 800},
        {kPhaseClosing, 1200, 4, 1000},
    };
    ASSERT_EQ(f->st.best_sales, -99);
    for (const Day& d : days) {
        end_day(d.phase, d.sales, d.waste);
        EXPECT_EQ(f->st.best_sales, d.best) << "after takings " << d.sales << ", waste " << d.waste;
    }
    // Back on the title the new best shows in white.
    g.key(kVkSpace);
    EXPECT_TRUE(Expected().text(344, 189, u32("  1000円"), kWhite).shown_by(f->PicScreen));
}

// The tick that ends a day draws the whole results screen; start-up has rasterized its
// glyphs already, whatever the verdict and whatever the figures.
TEST(Results, FindEveryGlyphReady) {
    struct Case {
        uint8_t phase;
        int32_t sales;
        int16_t waste;
    } cases[] = {
        {kPhaseClosing, 1234567, 0},  // a big profit
        {kPhaseClosing, 1890, 1},     // a profit
        {kPhaseClosing, 500, 3},      // a small profit
        {kPhaseClosing, -20, 0},      // no takings at all
        {kPhaseClosing, 100, 39},     // too much waste
        {kPhaseAbandoned, 980, 2},    // closed early
    };
    for (const Case& c : cases) {
        Game g;
        Form1& f = *g.f;
        f.ending_glyphs();
        f.st.phase = c.phase;
        f.st.sales = c.sales;
        f.st.waste_count = c.waste;
        const size_t before = f.fonts.rasterized();
        f.ending();
        EXPECT_EQ(f.fonts.rasterized(), before) << "sales " << c.sales << ", waste " << c.waste;
    }
}

}  // namespace
}  // namespace mg::test
