// The system tick: the clock and its figure, the schedule of the half-hourly and the
// impatience steps over a whole day, the order of the steps within a tick, a refused
// walk and the end of the day.
#include <map>
#include <set>

#include "support/shop_support.h"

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
    Recorder rec;
    auto f = open_shop(rec);
    hold_seats(*f);
    int draws = 0;
    f->rnd = [&draws] {
        ++draws;
        return 0.5;
    };

    // Before every tick a full, calm line: the half-hourly step then makes exactly three
    // draws (the crowding rule) and the impatience step makes the front customer 1.
    std::multiset<std::pair<int, int>> half_hourly, impatience;
    std::map<int, int16_t> rush;
    int n = 0;
    while (f->TmrSystem.Enabled && n < 2000) {
        f->st.queue_len = 10;
        f->st.queue_mood.fill(0);
        f->st.rep_level = 3;
        draws = 0;
        f->TmrSystem_Timer();
        ++n;
        if (draws == 3) half_hourly.insert({f->st.clock_hour, f->st.clock_tick});
        else EXPECT_EQ(draws, 0) << n;
        if (f->st.queue_mood[0] == 1) impatience.insert({f->st.clock_hour, f->st.clock_tick});
        rush[f->st.clock_hour] = f->st.rush_hour;
    }

    // The day: 09:00 on the first tick, 21:00 on tick 1801, which also ends it.
    EXPECT_EQ(n, 1801);
    EXPECT_EQ(f->st.clock_hour, 21);
    EXPECT_EQ(f->st.clock_tick, 0);
    EXPECT_EQ(f->st.phase, kPhaseClosing);
    EXPECT_FALSE(f->TmrSystem.Enabled);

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
    Recorder rec;
    auto f = open_shop(rec);
    hold_seats(*f);
    f->TmrSystem_Timer();
    for (int hour = 9; hour <= 20; ++hour) {
        ASSERT_EQ(f->st.clock_hour, hour);
        const Color want = hour <= 17 ? kBlack : hour == 20 ? kLightRed : kLightBlue;
        const std::u32string figure{char32_t(U'0' + hour / 10), char32_t(U'0' + hour % 10)};
        EXPECT_TRUE(shows_text(*f, 4, 16, 35, 47, kLightGrey, figure, 24, want)) << hour;
        EXPECT_GT(count_in_box(f->PicScreen, 4, 16, 35, 47, want), 20) << hour;
        EXPECT_EQ(f->PicScreen.ForeColor, kBlack) << hour;
        EXPECT_EQ(f->PicScreen.FontSize, 9) << hour;
        ticks(*f, 150);
    }
    EXPECT_EQ(f->st.clock_hour, 21);
    EXPECT_FALSE(f->TmrSystem.Enabled);
}

// Within one tick the steps run in order: the clock before the half-hourly step (the
// rush flag of the new hour counts), the half-hourly step before the impatience step
// (a customer pushed to 14 by the crowd leaves in the same tick), and the walk before
// the counter (arriving at the counter serves at once).
TEST(ShopTick, StepsRunInOrder) {
    Recorder rec;
    {
        auto f = open_shop(rec);
        hold_seats(*f);
        f->st.clock_hour = 11;
        f->st.clock_tick = 149;
        f->st.queue_len = 2;
        f->TmrSystem_Timer();  // 12:00, a rush hour: reputation 3 brings one more
        EXPECT_EQ(f->st.rush_hour, -1);
        EXPECT_EQ(f->st.queue_len, 3);
    }
    {
        auto f = open_shop(rec);
        hold_seats(*f);
        f->st.clock_hour = 10;
        f->st.clock_tick = 149;  // 11:00 tick 0: both steps
        f->st.queue_len = 10;
        f->st.queue_mood.fill(0);
        f->st.queue_mood[4] = 11;
        script_rnd(*f, {0.45, 0.95, 0.95});  // the crowd draws slot 4, then slot 9 twice
        f->TmrSystem_Timer();
        EXPECT_EQ(f->st.queue_len, 9);  // 11 -> 14 by the crowd, 15 by impatience: gone
        EXPECT_EQ(f->st.rep_level, 2);
    }
    {
        auto f = open_shop(rec);
        f->st.cook_pos[0] = 1;
        f->st.cook_pos[1] = 0;
        f->st.cook_action = kDirRight;
        f->st.tray_code = U"ZZZZ";
        ticks(*f, 3);
        EXPECT_EQ(f->st.seat[0].state, 0);
        f->TmrSystem_Timer();  // arrival: the counter step of this tick sees the empty tray
        EXPECT_EQ(f->st.seat[0].state, kEmptyHanded);
        EXPECT_EQ(f->st.counter_mode, 0);
        EXPECT_EQ(f->st.cook_action, kDirLeft);
    }
}

// A refused walk beeps and costs the seats and the counter of its tick; the clock, the
// half-hourly and the impatience steps have run already, and the end of the day is
// still acted on in that very tick.
TEST(ShopTick, RefusedWalkSkipsSeatsAndCounter) {
    Recorder rec;
    auto f = open_shop(rec);
    f->TmrSystem_Timer();  // 09:00
    ticks(*f, 49);         // 09:00 tick 49: the next tick runs the impatience step
    f->st.cook_pos[1] = 0;  // column 1, row 0
    // Seat 0 is complaining, so the counter step would bow; its marquee is due to move.
    f->st.seat[0].state = kWrongDish;
    f->st.seat[0].wait_tick = f->st.seat[0].patience;
    const Seat before = f->st.seat[0];
    const uint8_t frame = f->st.anim_frame;
    const uint8_t mood = f->st.queue_mood[0];
    const int refreshes = rec.refreshes;
    f->st.cook_action = kDirUp;

    f->TmrSystem_Timer();
    EXPECT_EQ(rec.beeps, 1);
    EXPECT_EQ(f->st.cook_action, 0);
    EXPECT_EQ(f->st.cook_pos[0], 1);
    EXPECT_EQ(f->st.cook_pos[1], 0);
    EXPECT_EQ(f->st.clock_tick, 50);
    EXPECT_EQ(f->st.queue_mood[0], mood + 1);            // impatience ran
    EXPECT_EQ(f->st.seat[0].scroll, before.scroll);      // the seats did not
    EXPECT_EQ(f->st.seat[0].wait_tick, before.wait_tick);
    EXPECT_EQ(f->st.anim_frame, frame);                  // nor the counter's bow
    EXPECT_EQ(rec.refreshes, refreshes);                 // nothing was drawn
    EXPECT_TRUE(f->TmrSystem.Enabled);

    f->TmrSystem_Timer();  // the next tick runs in full again
    EXPECT_EQ(rec.beeps, 1);
    EXPECT_NE(f->st.seat[0].scroll, before.scroll);
    EXPECT_NE(f->st.anim_frame, frame);
}

// The day ends in the tick that reaches 21:00 even when a refused walk cuts that tick
// short: no tick runs after it, Space then finds the results screen, and the clock
// never passes 21 however often the cook walks into the edge.
TEST(ShopTick, RefusedWalkAtClosingTimeStillEndsTheDay) {
    Recorder rec;
    auto f = open_shop(rec);
    f->st.clock_hour = 20;
    f->st.clock_tick = 0;
    f->st.cook_pos[1] = 3;  // column 1, row 3
    // The player walks into the bottom edge in every tick for two more hours' worth.
    for (int i = 0; i < 300; ++i) {
        f->st.cook_action = kDirDown;
        if (f->TmrSystem.Enabled) f->TmrSystem_Timer();
    }
    EXPECT_EQ(rec.beeps, 150);  // 20:00 tick 1 to 21:00 tick 0
    EXPECT_EQ(f->st.clock_hour, 21);
    EXPECT_EQ(f->st.clock_tick, 0);
    EXPECT_EQ(f->st.phase, kPhaseClosing);
    EXPECT_FALSE(f->TmrSystem.Enabled);
    EXPECT_EQ(f->st.walking, 0);
    EXPECT_TRUE(f->TmrTitle.Enabled);  // the results screen is up
    for (const OrderLabel& l : f->LblOrder) EXPECT_FALSE(l.Visible);
    // Space now leads to the title with the system tick stopped.
    f->Form_KeyDown(kKeySpace);
    EXPECT_EQ(f->st.phase, kPhaseTitle);
    EXPECT_FALSE(f->TmrSystem.Enabled);
}

TEST(ShopTick, ClosingEndsAWalkAndShowsTheResultsInTheSameTick) {
    Recorder rec;
    auto f = open_shop(rec);
    f->st.clock_hour = 20;
    f->st.clock_tick = 147;
    f->st.cook_action = kDirDown;  // a ten-tick walk, cut short at closing time
    ticks(*f, 3);
    EXPECT_EQ(f->st.phase, kPhaseClosing);
    EXPECT_FALSE(f->TmrSystem.Enabled);
    EXPECT_EQ(f->st.walking, 0);
    EXPECT_EQ(f->st.cook_action, kDirDown);  // left as it was until the next opening
    EXPECT_TRUE(f->TmrTitle.Enabled);
}

// Every seat emptying at reputation below 3 abandons the shop; the results follow at
// the end of that tick, and replace the closing-time results when it is 21:00.
TEST(ShopTick, AbandonedShopEndsInTheSameTick) {
    for (bool at_closing : {false, true}) {
        Recorder rec;
        auto f = open_shop(rec);
        f->st.clock_hour = at_closing ? 20 : 14;
        f->st.clock_tick = at_closing ? 149 : 10;
        f->st.queue_len = 0;
        f->st.rep_level = 2;
        for (uint8_t s = 0; s < 3; ++s) {
            f->st.seat[s].state = s == 2 ? uint8_t(kWalkOut) : kSeatEmpty;
            f->st.seat[s].scroll = uint8_t(f->st.seat[s].text[0].size());  // the pass ends now
            f->st.seat[s].wait_tick = f->st.seat[s].patience;
        }
        f->TmrSystem_Timer();
        EXPECT_EQ(f->st.phase, kPhaseAbandoned) << at_closing;
        EXPECT_FALSE(f->TmrSystem.Enabled);
        EXPECT_TRUE(f->TmrTitle.Enabled);
    }
}

}  // namespace
}  // namespace mg::test
