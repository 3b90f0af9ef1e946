// Playing a kept day again: recorded in a run, written to its file, read back and played
// on a freshly started game, the day is the same in every field of the game and every pixel
// of the window at every tick, and ends as the file says.
#include "days/player.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "days/digest.h"
#include "days/recorder.h"
#include "days/replay.h"
#include "days/verify.h"
#include "driver/autoplay.h"
#include "driver/compose.h"
#include "support/support.h"

namespace mg::test {
namespace {

// Everything in the game that a day could leave different, as text: the shop state record
// but the data tables and the run's best net profit, the generator, the labels, the timers
// and the surface's drawing settings.
std::string state_text(const Form1& f) {
    const ShopState& s = f.st;
    std::ostringstream o;
    o << "phase " << +s.phase << " clock " << +s.clock_hour << ":" << +s.clock_tick << " panels";
    for (uint8_t p : s.panel_slot) o << ' ' << +p;
    o << " cook " << +s.cook_pos[0] << "," << +s.cook_pos[1] << " counter " << +s.counter_mode << " sales "
      << s.sales << " action " << +s.cook_action << " tray " << utf8(s.tray_code) << " " << +s.tray_count
      << " waste " << s.waste_count << " line " << s.queue_len << " moods";
    for (uint8_t m : s.queue_mood) o << ' ' << +m;
    o << " rep " << s.rep_level << "\n";
    for (const Seat& seat : s.seat)
        o << "seat " << +seat.state << " " << utf8(seat.text[0]) << "|" << utf8(seat.text[1]) << " " << +seat.scroll
          << " " << seat.price << " " << +seat.patience << " " << +seat.wait_tick << "\n";
    o << "walk " << s.cook_x << "," << s.cook_y << " to " << s.cook_target[0] << "," << s.cook_target[1] << " step "
      << s.step_x << "," << s.step_y << " walking " << s.walking << " frame " << +s.anim_frame << " rush "
      << s.rush_hour << " book " << +s.book_index << "\n";
    o << "random " << f.rng.state().seed << "+" << f.rng.state().draws << "\n";
    for (const OrderLabel& l : f.LblOrder) o << "label " << l.Visible << " " << utf8(l.Caption) << "\n";
    o << "title " << f.LblTitle.Visible << " timers " << f.TmrTitle.Enabled << "/" << f.TmrTitle.Interval << " "
      << f.TmrSystem.Enabled << "/" << f.TmrSystem.Interval << " pen " << f.PicScreen.ForeColor << " "
      << f.PicScreen.FontSize << " " << f.PicScreen.FontBold << " " << f.PicScreen.CurrentX << ","
      << f.PicScreen.CurrentY << "\n";
    return o.str();
}

// The whole window's pixels, labels included. The picture's buffer is kept from call to
// call: a fresh megabyte every tick is slow to come by under Wine.
Digest window_digest(const Form1& f) {
    static std::vector<Color> px;
    compose_client(f, px);
    return digest_of(std::string_view(reinterpret_cast<const char*>(px.data()), px.size() * sizeof(Color)));
}

struct Snapshot {
    std::string state;
    Digest window;
};

Snapshot snap(const Form1& f) { return {state_text(f), window_digest(f)}; }

// How a day of the run is played: by the autoplaying cook, or by a pest who walks up to
// each calm customer empty-handed until he has no patience left, so that the prices fall
// fast, the customers walk out and the shop is abandoned; with a player's stray keys (any key, the shop's and others) pressed on a share
// of the ticks.
struct Style {
    enum Player { Cook, Pest } player;
    double stray;
};

// A run of the shipped game: days played in turn, each recorded.
struct DaysRun {
    Game g{Game::Shipped};
    DayRecorder rec{g.driver, digests_in(data_dir())};
    Autoplay cook;
    std::mt19937 noise{99};

    // The keys of one tick: the player's, and perhaps a stray one.
    void keys(const Style& style) {
        const ShopState& st = g.f->st;
        if (style.player == Style::Cook) {
            if (const auto k = cook.next_key(*g.f)) g.key(*k);
        } else if (st.cook_action == kDirNone && st.cook_pos[0] == 0) {
            g.key(kVkSpace);
        } else if (st.cook_action == kDirNone && st.cook_pos[0] == 1) {
            for (int r = 0; r < 3; ++r) {
                if (st.seat[size_t(r)].state != 0 || st.seat[size_t(r)].patience == 0) continue;
                g.key(st.cook_pos[1] == r ? kVkRight : st.cook_pos[1] < r ? kVkDown : kVkUp);
                break;
            }
        }
        if (std::uniform_real_distribution<double>(0, 1)(noise) < style.stray) {
            static constexpr int16_t kStray[] = {kVkLeft, kVkUp, kVkRight, kVkDown, kVkSpace, kVkEscape, 65};
            g.key(kStray[std::uniform_int_distribution<int>(0, 6)(noise)]);
        }
    }

    // A day from the title screen (a while on it first, as a player reads the recipe book)
    // back to it. `each` is told of the opening and of every tick, after its keys.
    Day day(const Style& style, const std::function<void()>& each = nullptr) {
        EXPECT_EQ(g.f->st.phase, kPhaseTitle);
        g.run(std::uniform_int_distribution<int>(0, 12000)(noise));
        g.key(kVkSpace);
        keys(style);
        if (each) each();
        while (g.f->st.phase == kPhaseOpen) {
            g.ticks(1);
            if (g.f->st.phase == kPhaseOpen) keys(style);
            if (each) each();
        }
        std::optional<Day> d = rec.take();
        EXPECT_TRUE(d.has_value()) << rec.dropped();
        g.key(kVkSpace);
        return d.value_or(Day{});
    }
};

TEST(DayPlayer, ADayPlaysAgainOnAFreshGameInEveryFieldAndPixelAtEveryTick) {
    const struct {
        const char* what;
        int days_before;
        Style style;
        bool abandoned;
    } cases[] = {
        {"the third day of a run, played with stray keys", 2, {Style::Cook, 0.08}, false},
        {"a day abandoned after one played", 1, {Style::Pest, 0.0}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DaysRun run;
        for (int i = 0; i < c.days_before; ++i) run.day({Style::Cook, 0.05});
        std::vector<Snapshot> live;
        const Day recorded = run.day(c.style, [&] { live.push_back(snap(*run.g.f)); });
        ASSERT_EQ(recorded.outcome.abandoned, c.abandoned) << outcome_text(recorded.outcome);
        ASSERT_EQ(live.size(), size_t(recorded.outcome.ticks) + 1);

        // Through its file, onto a game started afresh with another seed, a while on its title.
        const Day day = read_day(write_day(recorded));
        Game fresh(Game::Shipped);
        fresh.f->rng.seed(4242);
        fresh.run(3700);
        DayPlayer player(fresh.driver, day);
        ASSERT_TRUE(player.start());
        uint64_t now = fresh.now;
        for (size_t t = 0;; ++t) {
            const Snapshot s = snap(*fresh.f);
            ASSERT_EQ(s.state, live[t].state) << "tick " << t;
            ASSERT_EQ(s.window, live[t].window) << "tick " << t;
            if (player.finished()) {
                EXPECT_EQ(t + 1, live.size());
                break;
            }
            ASSERT_LT(t + 1, live.size()) << "the day runs on";
            now = player.run_until(now, now + kTickMs);
        }
        EXPECT_EQ(player.outcome(), recorded.outcome);
    }
}

// Watched faster, a day is the same day sooner: every wake-up of a loop that sleeps until
// the pace's next moment fires an event, and the results come after the ticks' time divided
// by the speed.
TEST(DayPlayer, WatchedFasterTheSameDayEndsSooner) {
    DaysRun run;
    run.day({Style::Cook, 0.0});
    const Day day = run.day({Style::Cook, 0.05});
    for (uint64_t speed : {uint64_t(1), uint64_t(3), Pace::kMaxSpeed}) {
        SCOPED_TRACE(speed);
        Game g(Game::Shipped);
        DayPlayer player(g.driver, day);
        const Pace pace{123457, speed};
        uint64_t now = pace.origin;
        ASSERT_TRUE(player.start());
        while (!player.finished()) {
            const uint64_t next = pace.caller(player.next_due(pace.game(now)));
            ASSERT_NE(next, Countdown::kNever);
            ASSERT_GE(next, now);
            now = next;
            ASSERT_NE(player.fire_due(pace.game(now)), Fired::None) << "woken for nothing at " << now;
        }
        EXPECT_EQ(player.outcome(), day.outcome);
        EXPECT_EQ(now - pace.origin, (uint64_t(day.outcome.ticks) * kTickMs + speed - 1) / speed);
        // The title's timer runs on behind the results screen, as in a day played live, and
        // changes nothing there: the results stay.
        const uint8_t phase = g.f->st.phase;
        const auto best = g.f->st.best_sales;
        for (int i = 0; i < 100; ++i) {
            now = pace.caller(player.next_due(pace.game(now)));
            ASSERT_NE(now, Countdown::kNever);
            player.fire_due(pace.game(now));
        }
        EXPECT_EQ(g.f->st.phase, phase) << "the results screen stays";
        EXPECT_EQ(g.f->st.best_sales, best);
        EXPECT_EQ(player.outcome(), day.outcome);
    }
}

// A loop whose waits last 10 ms or more (Windows') wakes late for most events of a day
// watched sixteen times as fast: at each wake every event due fires at its own moment, so
// that the day ends as recorded at the first wake after its last tick's moment. Once it has
// ended, a wake however late fires one event, and the results stay.
TEST(DayPlayer, WokenLateAWatchedDayFiresEveryEventDueAndKeepsItsPace) {
    DaysRun run;
    const Day day = run.day({Style::Cook, 0.05});
    for (uint64_t least : {uint64_t(10), uint64_t(16), uint64_t(250)}) {
        SCOPED_TRACE(least);
        Game g(Game::Shipped);
        DayPlayer player(g.driver, day);
        const Pace pace{5000, Pace::kMaxSpeed};
        uint64_t now = pace.origin;
        ASSERT_TRUE(player.start());
        while (!player.finished()) {
            const uint64_t next = pace.caller(player.next_due(pace.game(now)));
            ASSERT_NE(next, Countdown::kNever);
            now = std::max(next, now + least);
            ASSERT_NE(player.fire_all_due(pace.game(now)), Fired::None) << "woken for nothing at " << now;
        }
        EXPECT_EQ(player.outcome(), day.outcome);
        const uint64_t last_tick = pace.caller(uint64_t(day.outcome.ticks) * kTickMs);
        EXPECT_GE(now, last_tick);
        EXPECT_LT(now, last_tick + least) << "the day fell behind its pace";

        // The loop asks when to wake next (the title's timer runs on behind the results),
        // and sleeps a minute.
        ASSERT_NE(player.next_due(pace.game(now)), Countdown::kNever);
        const uint8_t phase = g.f->st.phase;
        const uint64_t late = pace.game(now + 60'000);
        EXPECT_NE(player.fire_all_due(late), Fired::None);
        EXPECT_LE(player.next_due(late), late) << "behind the results a wake fires one event, and the rest stay due";
        EXPECT_EQ(g.f->st.phase, phase) << "the results screen stays";
        EXPECT_EQ(player.outcome(), day.outcome);
    }
}

TEST(DayPlayer, AWatchedDayIsNotRecordedAgainAndTheNextOneIs) {
    DaysRun run;
    const Day day = run.day({Style::Cook, 0.0});

    Game g(Game::Shipped);
    DayRecorder rec(g.driver, digests_in(data_dir()));
    {
        DayPlayer player(g.driver, day);
        ASSERT_TRUE(player.start());
        EXPECT_FALSE(player.start()) << "a second opening";
        EXPECT_FALSE(rec.recording());
        g.now = player.run_until(g.now, g.now + 2000 * kTickMs);
        ASSERT_TRUE(player.finished());
        EXPECT_EQ(rec.take(), std::nullopt);
        g.key(kVkSpace);  // back to the title
    }
    // Once the player is done, the game's own days are kept again.
    g.key(kVkSpace);
    EXPECT_TRUE(rec.recording());
}

}  // namespace
}  // namespace mg::test
