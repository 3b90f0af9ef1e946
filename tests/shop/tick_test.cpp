// The system tick: the clock and its figure, the schedule of the half-hourly and the
// impatience steps over a whole day, the order of the steps within a tick, a refused
// walk, the end of the day, and a whole day with the shipped data played through keys.
#include <array>
#include <map>
#include <set>

#include "driver/autoplay.h"
#include "support/support.h"

namespace mg::test {
namespace {

// Holds the day still apart from the clock: the seats wait at a price that never runs
// out, so nothing but the tick's own schedule changes the line.
void hold_seats(Form1& f) {
    for (Seat& s : f.st.seat) {
        s.state = 0;
        s.price = 30000;
    }
}

TEST(ShopTick, SchedulesOverAWholeDay) {
    Game g;
    g.open_shop();
    Form1& f = *g.f;
    hold_seats(f);
    int draws = 0;
    f.rnd = [&draws] {
        ++draws;
        return 0.5;
    };

    // Before every tick a full, calm line: the half-hourly step then makes exactly three
    // draws (the crowding rule) and the impatience step makes the front customer 1.
    std::multiset<std::pair<int, int>> half_hourly, impatience;
    std::map<int, int16_t> rush;
    int n = 0;
    while (f.TmrSystem.Enabled && n < 2000) {
        f.st.queue_len = 10;
        f.st.queue_mood.fill(0);
        f.st.rep_level = 3;
        draws = 0;
        g.ticks(1);
        ++n;
        if (draws == 3) half_hourly.insert({f.st.clock_hour, f.st.clock_tick});
        else EXPECT_EQ(draws, 0) << n;
        if (f.st.queue_mood[0] == 1) impatience.insert({f.st.clock_hour, f.st.clock_tick});
        rush[f.st.clock_hour] = f.st.rush_hour;
    }

    // The day: 09:00 on the first tick, 21:00 on tick 1801, which also ends it.
    EXPECT_EQ(n, 1801);
    EXPECT_EQ(f.st.clock_hour, 21);
    EXPECT_EQ(f.st.clock_tick, 0);
    EXPECT_EQ(f.st.phase, kPhaseClosing);
    EXPECT_FALSE(f.TmrSystem.Enabled);

    std::multiset<std::pair<int, int>> want_half;
    for (int h = 9; h <= 20; ++h) want_half.insert({{h, 0}, {h, 75}});
    want_half.insert({21, 0});
    EXPECT_EQ(half_hourly.size(), 25u);
    EXPECT_EQ(half_hourly, want_half);

    const std::set<int> rush_hours = {12, 15, 18, 21};
    std::multiset<std::pair<int, int>> want_imp;
    for (int h = 9; h <= 20; ++h) {
        const std::vector<int> at = rush_hours.count(h) ? std::vector<int>{0, 30, 60, 90, 120}
                                                        : std::vector<int>{0, 50, 100};
        for (int t : at)
            if (!(h == 9 && t == 0)) want_imp.insert({h, t});
    }
    want_imp.insert({21, 0});
    EXPECT_EQ(impatience, want_imp);
    EXPECT_EQ(impatience.size(), 42u);
    for (int h = 9; h <= 21; ++h) EXPECT_EQ(rush[h], rush_hours.count(h) ? -1 : 0) << h;
}

// The hour figure through the day, two digits in 24 points: black 9 to 17, light
// blue 18 and 19, light red 20 (21 is cleared at once by the results screen).
TEST(ShopTick, ClockFigureAndItsColours) {
    Game g;
    g.open_shop();
    Form1& f = *g.f;
    hold_seats(f);
    g.ticks(1);
    for (int hour = 9; hour <= 20; ++hour) {
        ASSERT_EQ(f.st.clock_hour, hour);
        const Color want = hour <= 17 ? kBlack : hour == 20 ? kLightRed : kLightBlue;
        const std::u32string figure{char32_t(U'0' + hour / 10), char32_t(U'0' + hour % 10)};
        EXPECT_TRUE(shows_text(f.PicScreen, kLightGrey, 4, 16, 35, 47, figure, want, 24)) << hour;
        EXPECT_GT(count_color(f.PicScreen, 4, 16, 35, 47, want), 20) << hour;
        EXPECT_EQ(f.PicScreen.ForeColor, kBlack) << hour;
        EXPECT_EQ(f.PicScreen.FontSize, 9) << hour;
        g.ticks(150);
    }
    EXPECT_EQ(f.st.clock_hour, 21);
    EXPECT_FALSE(f.TmrSystem.Enabled);
}

// Within one tick the steps run in order: the clock before the half-hourly step (the
// rush flag of the new hour counts), the half-hourly step before the impatience step
// (a customer pushed to 14 by the crowd leaves in the same tick), and the walk before
// the counter (arriving at the counter serves at once).
TEST(ShopTick, StepsRunInOrder) {
    {
        Game g;
        g.open_shop();
        Form1& f = *g.f;
        hold_seats(f);
        f.st.clock_hour = 11;
        f.st.clock_tick = 149;
        f.st.queue_len = 2;
        g.ticks(1);  // 12:00, a rush hour: reputation 3 brings one more
        EXPECT_EQ(f.st.rush_hour, -1);
        EXPECT_EQ(f.st.queue_len, 3);
    }
    {
        Game g;
        g.open_shop();
        Form1& f = *g.f;
        hold_seats(f);
        f.st.clock_hour = 10;
        f.st.clock_tick = 149;  // 11:00 tick 0: both steps
        f.st.queue_len = 10;
        f.st.queue_mood.fill(0);
        f.st.queue_mood[4] = 11;
        script_rnd(f, {0.45, 0.95, 0.95});  // the crowd draws slot 4, then slot 9 twice
        g.ticks(1);
        EXPECT_EQ(f.st.queue_len, 9);  // 11 -> 14 by the crowd, 15 by impatience: gone
        EXPECT_EQ(f.st.rep_level, 2);
    }
    {
        Game g;
        g.open_shop();
        Form1& f = *g.f;
        f.st.cook_pos[0] = 1;
        f.st.cook_pos[1] = 0;
        f.st.cook_action = kDirRight;
        f.st.tray_code = U"ZZZZ";
        g.ticks(3);
        EXPECT_EQ(f.st.seat[0].state, 0);
        g.ticks(1);  // arrival: the counter step of this tick sees the empty tray
        EXPECT_EQ(f.st.seat[0].state, kEmptyHanded);
        EXPECT_EQ(f.st.counter_mode, 0);
        EXPECT_EQ(f.st.cook_action, kDirLeft);
    }
}

// A refused walk beeps and costs the seats and the counter of its tick; the clock, the
// half-hourly and the impatience steps have run already, and the end of the day is
// still acted on in that very tick.
TEST(ShopTick, RefusedWalkSkipsSeatsAndCounter) {
    Game g;
    g.open_shop();
    Form1& f = *g.f;
    g.ticks(50);  // 09:00 tick 49: the next tick runs the impatience step
    f.st.cook_pos[1] = 0;  // column 1, row 0
    // Seat 0 is complaining, so the counter step would bow; its marquee is due to move.
    f.st.seat[0].state = kWrongDish;
    f.st.seat[0].wait_tick = f.st.seat[0].patience;
    const Seat before = f.st.seat[0];
    const uint8_t frame = f.st.anim_frame;
    const uint8_t mood = f.st.queue_mood[0];
    const int refreshes = g.rec.refreshes;
    f.st.cook_action = kDirUp;

    g.ticks(1);
    EXPECT_EQ(g.rec.beeps, 1);
    EXPECT_EQ(f.st.cook_action, 0);
    EXPECT_EQ(f.st.cook_pos[0], 1);
    EXPECT_EQ(f.st.cook_pos[1], 0);
    EXPECT_EQ(f.st.clock_tick, 50);
    EXPECT_EQ(f.st.queue_mood[0], mood + 1);            // impatience ran
    EXPECT_EQ(f.st.seat[0].scroll, before.scroll);      // the seats did not
    EXPECT_EQ(f.st.seat[0].wait_tick, before.wait_tick);
    EXPECT_EQ(f.st.anim_frame, frame);                  // nor the counter's bow
    EXPECT_EQ(g.rec.refreshes, refreshes);                 // nothing was drawn
    EXPECT_TRUE(f.TmrSystem.Enabled);

    g.ticks(1);  // the next tick runs in full again
    EXPECT_EQ(g.rec.beeps, 1);
    EXPECT_NE(f.st.seat[0].scroll, before.scroll);
    EXPECT_NE(f.st.anim_frame, frame);
}

// The day ends in the tick that reaches 21:00 even when a refused walk cuts that tick
// short: no tick runs after it, Space then finds the results screen, and the clock
// never passes 21 however often the cook walks into the edge.
TEST(ShopTick, RefusedWalkAtClosingTimeStillEndsTheDay) {
    Game g;
    g.open_shop();
    Form1& f = *g.f;
    f.st.clock_hour = 20;
    f.st.clock_tick = 0;
    f.st.cook_pos[1] = 3;  // column 1, row 3
    // The player walks into the bottom edge in every tick for two more hours' worth.
    for (int i = 0; i < 300; ++i) {
        f.st.cook_action = kDirDown;
        g.ticks(1);
    }
    EXPECT_EQ(g.rec.beeps, 150);  // 20:00 tick 1 to 21:00 tick 0
    EXPECT_EQ(f.st.clock_hour, 21);
    EXPECT_EQ(f.st.clock_tick, 0);
    EXPECT_EQ(f.st.phase, kPhaseClosing);
    EXPECT_FALSE(f.TmrSystem.Enabled);
    EXPECT_EQ(f.st.walking, 0);
    EXPECT_TRUE(f.TmrTitle.Enabled);  // the results screen is up
    for (const OrderLabel& l : f.LblOrder) EXPECT_FALSE(l.Visible);
    // Space now leads to the title with the system tick stopped.
    g.key(kVkSpace);
    EXPECT_EQ(f.st.phase, kPhaseTitle);
    EXPECT_FALSE(f.TmrSystem.Enabled);
}

TEST(ShopTick, ClosingEndsAWalkAndShowsTheResultsInTheSameTick) {
    Game g;
    g.open_shop();
    Form1& f = *g.f;
    f.st.clock_hour = 20;
    f.st.clock_tick = 147;
    f.st.cook_action = kDirDown;  // a ten-tick walk, cut short at closing time
    g.ticks(3);
    EXPECT_EQ(f.st.phase, kPhaseClosing);
    EXPECT_FALSE(f.TmrSystem.Enabled);
    EXPECT_EQ(f.st.walking, 0);
    EXPECT_EQ(f.st.cook_action, kDirDown);  // left as it was until the next opening
    EXPECT_TRUE(f.TmrTitle.Enabled);
}

// Every seat emptying at reputation below 3 abandons the shop; the results follow at
// the end of that tick, and replace the closing-time results when it is 21:00.
TEST(ShopTick, AbandonedShopEndsInTheSameTick) {
    for (bool at_closing : {false, true}) {
        Game g;
        g.open_shop();
        Form1& f = *g.f;
        f.st.clock_hour = at_closing ? 20 : 14;
        f.st.clock_tick = at_closing ? 149 : 10;
        f.st.queue_len = 0;
        f.st.rep_level = 2;
        for (uint8_t s = 0; s < 3; ++s) {
            f.st.seat[s].state = s == 2 ? uint8_t(kWalkOut) : kSeatEmpty;
            f.st.seat[s].scroll = uint8_t(f.st.seat[s].text[0].size());  // the pass ends now
            f.st.seat[s].wait_tick = f.st.seat[s].patience;
        }
        g.ticks(1);
        EXPECT_EQ(f.st.phase, kPhaseAbandoned) << at_closing;
        EXPECT_FALSE(f.TmrSystem.Enabled);
        EXPECT_TRUE(f.TmrTitle.Enabled);
    }
}

// A whole day with the shipped data file and sheets, played through the keys and the
// system tick alone by the autoplaying cook, and looked at on the way. Before he starts,
// three of one ingredient go on the tray, which no recipe takes, to see the waste counted.
TEST(ShopTick, AWholeDayServedThroughKeysAndTicks) {
    Game g(Game::Shipped);
    Form1& f = *g.f;
    g.key(kVkSpace);  // Space on the title opens the shop
    ASSERT_EQ(f.st.phase, kPhaseOpen);
    const int16_t junk[] = {kVkLeft, kVkUp, kVkUp, kVkUp};  // at the panel of row 1
    size_t junk_keys = 0;
    Autoplay cook;
    int n = 0, served = 0, thrown = 0;
    int32_t paid = 0;  // prices seen paid
    bool shot_busy = false;
    while (f.TmrSystem.Enabled && n < 3000) {
        if (junk_keys < std::size(junk)) {
            if (f.st.cook_action == kDirNone) g.key(junk[junk_keys++]);
        } else if (const auto k = cook.next_key(f)) {
            g.key(*k);
        }
        // Watch the tick: what was paid, and what went into the trash can.
        std::array<uint8_t, 3> before{};
        for (size_t s = 0; s < 3; ++s) before[s] = f.st.seat[s].state;
        const int tray = f.st.tray_count;
        const int16_t waste = f.st.waste_count;
        g.ticks(1);
        ++n;
        for (size_t s = 0; s < 3; ++s)
            if (before[s] == 0 && f.st.seat[s].state == kThanks) {
                paid += f.st.seat[s].price;
                ++served;
            }
        if (f.st.phase == kPhaseOpen && f.st.waste_count != waste) thrown += tray - f.st.tray_count;
        if (!shot_busy && served >= 3 && f.st.seat[0].state == kThanks) {
            write_client_png(f, out_path("shop_day_busy.png"));
            shot_busy = true;
        }
    }
    EXPECT_EQ(n, 1801);
    EXPECT_EQ(f.st.phase, kPhaseClosing);
    EXPECT_EQ(f.st.clock_hour, 21);
    EXPECT_EQ(g.rec.beeps, 0);

    // The cook kept the shop busy all day and threw away only the junk.
    EXPECT_GE(served, 25);
    EXPECT_EQ(thrown, 3);
    EXPECT_EQ(f.st.waste_count, 3);
    const int32_t net = paid - 3 * 50;
    EXPECT_EQ(f.st.sales, net);  // the results screen leaves the net profit here
    EXPECT_EQ(f.st.best_sales, net);
    EXPECT_GE(net, 3000);
    // The results: the net profit line and the best verdict.
    EXPECT_TRUE(shows_text(f.PicScreen, kLightGrey, 237, 193, 408, 204, U"純利益     ： " + dec(net) + U"円"));
    EXPECT_TRUE(shows_text(f.PicScreen, kLightGrey, 196, 222, 444, 233, U"めでたく、大幅黒字になりました。"));
    EXPECT_TRUE(shows_text(f.PicScreen, kLightGrey, 196, 235, 444, 246, U"よっ、敏腕店長！！にくいね。"));
    write_client_png(f, out_path("shop_day_results.png"));

    // Space goes back to the title; a second day opens afresh.
    g.key(kVkSpace);
    EXPECT_EQ(f.st.phase, kPhaseTitle);
    g.key(kVkSpace);
    EXPECT_EQ(f.st.phase, kPhaseOpen);
    EXPECT_EQ(f.st.sales, 0);
    EXPECT_EQ(f.st.best_sales, net);
}

}  // namespace
}  // namespace mg::test
