// Opening the shop: the day's fields, the static screen at a handful of its pixels, and
// the sales figure.
#include <algorithm>

#include "support/support.h"

namespace mg::test {
namespace {

TEST(ShopOpening, ResetsTheDayAndHandsOverToTheSystemTick) {
    Game g;
    Form1& f = *g.f;
    // Leftovers of an earlier day that the opening must clear.
    f.st.sales = 1234;
    f.st.waste_count = 7;
    f.st.tray_code = U"12ZZ";
    f.st.tray_count = 2;
    f.st.counter_mode = 2;
    f.st.cook_action = kDirLeft;
    f.st.queue_mood.fill(9);
    f.st.queue_len = 6;
    f.st.rep_level = 5;
    f.st.best_sales = 700;
    f.LblTitle.Visible = true;

    f.Open_prepare();
    const ShopState& s = f.st;
    EXPECT_EQ(s.phase, kPhaseOpen);
    EXPECT_EQ(s.clock_hour, 8);
    EXPECT_EQ(s.clock_tick, 149);
    EXPECT_EQ(s.cook_pos[0], 1);
    EXPECT_EQ(s.cook_pos[1], 1);
    EXPECT_EQ(s.cook_action, 0);
    EXPECT_EQ(s.sales, 0);
    EXPECT_EQ(s.tray_code, U"ZZZZ");
    EXPECT_EQ(s.tray_count, 0);
    EXPECT_EQ(s.waste_count, 0);
    EXPECT_EQ(s.counter_mode, 0);
    EXPECT_EQ(s.rep_level, 3);
    EXPECT_EQ(s.best_sales, 700);
    // Five calm customers came; three sat down.
    EXPECT_EQ(s.queue_len, 2);
    for (int k = 0; k <= 10; ++k) EXPECT_EQ(s.queue_mood[size_t(k)], 0) << k;
    for (int i = 0; i < 3; ++i) {
        const Seat& seat = s.seat[size_t(i)];
        EXPECT_EQ(seat.state, 0) << i;
        EXPECT_EQ(seat.price, 500) << i;
        EXPECT_EQ(seat.patience, 4) << i;
        EXPECT_TRUE(f.LblOrder[size_t(i)].Visible) << i;
        EXPECT_TRUE(f.LblOrder[size_t(i)].Caption.empty()) << i;
    }
    EXPECT_FALSE(f.TmrTitle.Enabled);
    EXPECT_TRUE(f.TmrSystem.Enabled);
    EXPECT_EQ(f.TmrSystem.Interval, 100);
    EXPECT_FALSE(f.LblTitle.Visible);
    EXPECT_EQ(g.rec.refreshes, 1);  // the cook's first pose is shown at once
    EXPECT_EQ(g.rec.beeps, 0);
    // The system tick takes over: its first beat, 100 ms on, strikes nine.
    g.ticks(1);
    EXPECT_EQ(s.clock_hour, 9);
    EXPECT_EQ(s.clock_tick, 0);
}

TEST(ShopOpening, DrawsTheStaticScreen) {
    Game g;
    g.open_shop();
    Form1& f = *g.f;
    const Screen& p = f.PicScreen;

    // The counter: top, front and blue base, each at its corners.
    for (auto [x, y] : {std::pair{235, 66}, {268, 299}, {269, 284}, {615, 299}, {250, 150}})
        EXPECT_EQ(p.Point(x, y), kCounterTop) << x << "," << y;
    EXPECT_EQ(p.Point(269, 283), kBlack);  // the customers' side above the lower part
    for (auto [x, y] : {std::pair{235, 300}, {615, 307}}) EXPECT_EQ(p.Point(x, y), kCounterFront);
    for (auto [x, y] : {std::pair{243, 308}, {607, 315}}) EXPECT_EQ(p.Point(x, y), kLightBlue);
    for (auto [x, y] : {std::pair{242, 308}, {608, 315}, {616, 300}}) EXPECT_EQ(p.Point(x, y), kBlack);

    // Reputation 3: cells 0 to 2 lit, 3 and 4 dark.
    const Color lit[5] = {palette(4), palette(12), palette(14), kBlack, kBlack};
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(all_of_box(p, 499 + 17 * i, 198, 514 + 17 * i, 205, lit[i])) << i;

    // The waiting line: two calm customers, pure blue; the rest of the well black.
    EXPECT_TRUE(all_of_box(p, 499, 158, 514, 173, rgb(0, 0, 255)));
    EXPECT_TRUE(all_of_box(p, 516, 158, 531, 173, rgb(0, 0, 255)));
    EXPECT_TRUE(all_of_box(p, 533, 158, 583, 191, kBlack));
    EXPECT_TRUE(all_of_box(p, 498, 175, 532, 191, kBlack));

    // The cook's first pose at column 1, row 1, drawn from his cell as it is.
    EXPECT_TRUE(shows_cell(p, 167, 165, f.PicGrp[0], 32, 32));
    // Three customers at the counter.
    for (int s = 0; s < 3; ++s) EXPECT_TRUE(shows_cell(p, 273, 83 + 80 * s, f.PicGrp[0], 96, 0)) << s;

    // Tray wells black with their 1-pixel rim; lamps off; panels' raised corners.
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(all_of_box(p, 204 + 43 * k, 4, 237 + 43 * k, 37, kBlack)) << k;
    for (int pn = 0; pn < 4; ++pn) EXPECT_EQ(p.Point(6, 72 + 80 * pn), palette(4)) << pn;
    EXPECT_EQ(p.Point(0, 0), kWhite);           // clock box
    EXPECT_EQ(p.Point(635, 0), kDarkGrey);      // sales box, top right
    EXPECT_EQ(p.Point(571, 322), kWhite);       // trash-can panel
    EXPECT_TRUE(all_of_box(p, 575, 326, 582, 333, kBlack));  // its mark
    EXPECT_EQ(p.Point(369, 240), kWhite);       // seat panel 2
    EXPECT_EQ(p.Point(494, 141), kWhite);       // waiting-line box
    // The clock face is blank: no hour yet.
    EXPECT_TRUE(all_of_box(p, 4, 16, 35, 47, kLightGrey));
    // Everything else black: the aisle, the strip below the counter, right of the seats.
    EXPECT_TRUE(all_of_box(p, 131, 60, 166, 164, kBlack));
    EXPECT_TRUE(all_of_box(p, 131, 320, 560, 395, kBlack));
    EXPECT_TRUE(all_of_box(p, 436, 60, 490, 139, kBlack));

    // Texts: the trash count and the price and patience of each seat.
    EXPECT_TRUE(shows_text(f.PicScreen, kLightGrey, 596, 326, 631, 337, U"   0個"));
    for (int s = 0; s < 3; ++s) {
        EXPECT_TRUE(shows_text(f.PicScreen, kLightGrey, 373, 100 + 80 * s, 401, 110 + 80 * s, U"500円")) << s;
        EXPECT_TRUE(shows_text(f.PicScreen, kLightGrey, 415, 100 + 80 * s, 425, 110 + 80 * s, U"長")) << s;
    }
    // The drawing state is left as every screen expects it.
    EXPECT_EQ(p.ForeColor, kBlack);
    EXPECT_EQ(p.FontSize, 9);
    EXPECT_FALSE(p.FontBold);

    write_client_png(f, out_path("shop_opened.png"));
}

TEST(ShopOpening, SecondDayStartsAfreshWithPanelsShuffledOnward) {
    Game g;
    Form1& f = *g.f;
    g.open_shop();
    const auto first = f.st.panel_slot;
    g.ticks(40);
    f.st.phase = kPhaseClosing;  // as the day's end leaves it
    f.TmrSystem.Stop();
    f.st.sales = 900;
    f.st.best_sales = 900;
    // All draws 0: each place swaps with place 0, which rotates the arrangement by one.
    std::vector<double> zeros(16, 0.0);
    script_rnd(f, zeros);
    g.key(kVkSpace);  // back to the title
    EXPECT_EQ(f.st.phase, kPhaseTitle);
    g.key(kVkSpace);  // and the next day opens
    EXPECT_EQ(f.st.panel_slot[0], first[15]);
    for (int k = 1; k < 16; ++k) EXPECT_EQ(f.st.panel_slot[size_t(k)], first[size_t(k - 1)]) << k;
    EXPECT_EQ(f.st.sales, 0);
    EXPECT_EQ(f.st.best_sales, 900);
    EXPECT_EQ(f.st.clock_hour, 8);
    EXPECT_EQ(f.st.clock_tick, 149);
    EXPECT_EQ(f.st.phase, kPhaseOpen);
    EXPECT_EQ(f.st.queue_len, 2);
    EXPECT_EQ(f.st.rep_level, 3);
}

// The sales figure: seven right-aligned cells, the yen sign before the number, a full
// stop; too long a number loses the yen sign and then its first digits.
TEST(ShopOpening, SalesFigure) {
    Game g;
    g.open_shop();
    Form1& f = *g.f;
    const struct {
        int32_t sales;
        std::u32string shown;
    } cases[] = {
        {0, U"     \\0."},     {12345, U" \\12345."},   {-10, U"   \\-10."},
        {500, U"   \\500."},   {1234567, U"1234567."},  {12345678, U"2345678."},
    };
    for (const auto& c : cases) {
        f.st.sales = c.sales;
        f.proceed();
        EXPECT_TRUE(shows_text(f.PicScreen, kLightGrey, 505, 16, 632, 47, c.shown, kBlack, 24)) << c.sales;
        EXPECT_EQ(f.PicScreen.FontSize, 9);
    }
}

}  // namespace
}  // namespace mg::test
