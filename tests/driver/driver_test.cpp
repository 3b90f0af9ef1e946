// The driver: which timer fires when on the caller's clock, keys, and the end of the game.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "support/support.h"

namespace mg {
namespace {

// An open shop (the system timer at 100 ms) with the title timer running beside it at
// 250 ms: outside the title screen its events do nothing, but they are due all the same.
struct TwoTimers : test::Game {
    TwoTimers() {
        open_shop();
        f->TmrTitle.SetInterval(250);
        f->TmrTitle.Start();
    }
};

TEST(Driver, FiresTheTimerDueFirstAndTheTitleTimerFirstOnATie) {
    TwoTimers g;
    Driver& d = g.driver;
    const std::vector<std::pair<uint64_t, Fired>> want = {
        {100, Fired::System}, {200, Fired::System}, {250, Fired::Title}, {300, Fired::System},
        {400, Fired::System}, {500, Fired::Title},  {500, Fired::System}, {600, Fired::System},
    };
    std::vector<std::pair<uint64_t, Fired>> seen;
    EXPECT_EQ(d.next_due(0), 100u);  // the countdowns start at the first time the driver is told
    EXPECT_EQ(d.fire_due(99), Fired::None) << "an event before it is due";
    for (uint64_t now = d.next_due(99); now <= 600; now = d.next_due(now)) seen.emplace_back(now, d.fire_due(now));
    EXPECT_EQ(seen, want);
    EXPECT_EQ(g.f->st.clock_tick, (149 + 6) % 150);  // six system ticks: 09:00 tick 5
    EXPECT_EQ(g.f->st.clock_hour, 9);
}

// A paused or throttled front-end wakes late: the game gets one tick, not a burst of
// catching up, and the timer keeps its beat from there.
TEST(Driver, ALateTimerFiresOnceAndKeepsItsBeat) {
    const struct {
        uint64_t woke;  // the timer is due at 100
        uint64_t next;
    } cases[] = {{100, 200}, {150, 200}, {199, 200}, {750, 800}, {100000, 100100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.woke);
        test::Game g;
        g.open_shop();
        Driver& d = g.driver;
        EXPECT_EQ(d.next_due(0), 100u);
        EXPECT_EQ(d.fire_due(c.woke), Fired::System);
        EXPECT_EQ(d.fire_due(c.woke), Fired::None);
        EXPECT_EQ(d.fire_due(c.next - 1), Fired::None);
        EXPECT_EQ(g.f->st.clock_hour, 9);
        EXPECT_EQ(g.f->st.clock_tick, 0);  // one tick
        EXPECT_EQ(d.next_due(c.woke), c.next);
    }
}

// Every event due in the run fires at its own moment: the 24th zoom event of the title,
// at 1200 ms, sets the page interval of 5000 ms, which counts from then and not from the
// end of the run.
TEST(Driver, RunUntilFiresEveryDueEventInOrderAtItsOwnTime) {
    test::Game g;
    Form1& f = *g.f;
    f.title_prepare();
    Driver& d = g.driver;
    EXPECT_EQ(d.run_until(0, 1199), 1199u);
    EXPECT_EQ(f.LblTitle.FontSize, 1 + 3 * 23);
    EXPECT_EQ(d.run_until(1199, 1250), 1250u);
    EXPECT_EQ(f.LblTitle.FontSize, 73);
    EXPECT_EQ(f.st.book_index, 1);
    EXPECT_EQ(d.next_due(1250), 6200u);

    // Both timers in one run: the system ticks and the title events all fire, each on its
    // own beat.
    TwoTimers two;
    EXPECT_EQ(two.driver.run_until(0, 1000), 1000u);
    EXPECT_EQ(two.f->st.clock_tick, (149 + 10) % 150);
    EXPECT_EQ(two.driver.system.due, 1100u);
    EXPECT_EQ(two.driver.title.due, 1250u);
}

// The day's last tick puts up the results screen, whose title timer starts at that moment.
TEST(Driver, ATimerStartedByAnEventCountsFromThatEvent) {
    test::Game g;
    g.open_shop();
    g.f->st.clock_hour = 20;
    g.f->st.clock_tick = 149;
    EXPECT_EQ(g.driver.run_until(0, 120), 120u);
    EXPECT_EQ(g.f->st.phase, kPhaseClosing);
    EXPECT_EQ(g.driver.next_due(120), 150u);  // 50 ms after the closing tick at 100
}

TEST(Driver, OnceTheGameHasEndedNothingFiresAndNoKeyArrives) {
    test::Game g;
    Form1& f = *g.f;
    f.title_prepare();
    g.key(kVkEscape);  // the farewell: the front-end ends the game
    ASSERT_TRUE(g.driver.ended);
    EXPECT_EQ(g.driver.next_due(0), Countdown::kNever);
    EXPECT_EQ(g.driver.fire_due(100000), Fired::None);
    EXPECT_EQ(g.driver.run_until(0, 100000), 100000u);
    EXPECT_EQ(f.LblTitle.FontSize, 1);  // the logo never grew
    g.key(kVkSpace);
    EXPECT_EQ(f.st.phase, kPhaseTitle);
    EXPECT_EQ(g.rec.boxes.size(), 1u);
}

}  // namespace
}  // namespace mg
