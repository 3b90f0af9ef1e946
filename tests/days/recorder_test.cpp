// The recorder of days: it keeps a day from the Space that opens the shop to the tick that
// draws the results, with what the day started from, every key in its place and the
// outcome the results screen showed; and it changes nothing in the game it watches.
#include "days/recorder.h"

#include "days/digest.h"
#include "days/replay.h"
#include "driver/autoplay.h"
#include "driver/compose.h"
#include "support/support.h"

namespace mg::test {
namespace {

const FileDigests kFiles{{1, 2}, {3, 4}, {5, 6}};

// Lets the autoplaying cook play the day out, a tick at a time.
void play_out(Game& g) {
    Autoplay cook;
    while (g.f->st.phase == kPhaseOpen) {
        if (const auto k = cook.next_key(*g.f)) g.key(*k);
        g.ticks(1);
    }
}

TEST(DayRecorder, KeepsTheDayFromItsOpeningToItsResults) {
    Game g;
    DayRecorder rec(g.driver, kFiles);
    rec.clock = [] { return Stamp{2026, 12, 13, 21, 5, 9, 60}; };
    Form1& f = *g.f;
    f.title_prepare();
    g.run(777);
    // What the day starts from: a generator some draws on, and a previous day's panels.
    for (int i = 0; i < 5; ++i) f.Rnd();
    f.ingredients_panel();
    const RandomState random = f.rng.state();
    const auto panels = f.st.panel_slot;
    f.st.anim_frame = 2;

    g.key(kVkSpace);
    EXPECT_TRUE(rec.recording());
    // Keys right after the opening, two in one tick, and a key that means nothing.
    g.key(kVkUp);
    g.ticks(7);
    g.key(kVkLeft);
    g.key(kVkDown);
    g.ticks(1);
    g.key(65);
    play_out(g);

    std::optional<Day> day = rec.take();
    ASSERT_TRUE(day.has_value()) << rec.dropped();
    EXPECT_EQ(rec.take(), std::nullopt) << "handed over once";
    EXPECT_EQ(day->game, kGameVersion);
    EXPECT_EQ(day->played, (Stamp{2026, 12, 13, 21, 5, 9, 60}));
    EXPECT_EQ(day->files, kFiles);
    EXPECT_EQ(day->opening.random, random);
    EXPECT_EQ(day->opening.panel_slot, panels);
    EXPECT_EQ(day->opening.anim_frame, 2);

    ASSERT_GE(day->keys.size(), 5u);
    const DayKey first[] = {{0, kVkUp}, {7, kVkLeft}, {7, kVkDown}, {8, 65}};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(day->keys[i], first[i]) << i;
    EXPECT_LT(day->keys.back().tick, day->outcome.ticks);

    // The outcome as the results screen shows it.
    EXPECT_EQ(f.st.phase, kPhaseClosing);
    EXPECT_EQ(day->outcome.ticks, kDayTicks);
    EXPECT_FALSE(day->outcome.abandoned);
    EXPECT_EQ(day->outcome.net, f.st.sales);
    EXPECT_EQ(day->outcome.waste, f.st.waste_count);
    EXPECT_GT(day->outcome.takings, 0);
    EXPECT_TRUE(shows_text(f.PicScreen, kLightGrey, 237, 155, 409, 167,
                           U"売上額     ： " + dec(day->outcome.takings) + U"円"));
    EXPECT_NO_THROW(read_day(write_day(*day)));

    // Back to the title: nothing more is recorded until the next opening.
    g.key(kVkSpace);
    g.run(5000);
    EXPECT_FALSE(rec.recording());
    EXPECT_EQ(rec.take(), std::nullopt);
}

TEST(DayRecorder, ChangesNothingInTheGame) {
    Game watched, alone;
    DayRecorder rec(watched.driver, kFiles);
    Autoplay cook_w, cook_a;
    std::vector<Color> pw, pa;
    for (Game* g : {&watched, &alone}) g->open_shop();
    for (int t = 0; watched.f->st.phase == kPhaseOpen || t == 0; ++t) {
        for (auto [g, cook] : {std::pair{&watched, &cook_w}, std::pair{&alone, &cook_a}}) {
            if (const auto k = cook->next_key(*g->f)) g->key(*k);
            g->ticks(1);
        }
        compose_client(*watched.f, pw);
        compose_client(*alone.f, pa);
        ASSERT_TRUE(pw == pa) << "tick " << t;
        ASSERT_EQ(watched.f->rng.state(), alone.f->rng.state()) << "tick " << t;
        ASSERT_EQ(watched.rec.refreshes, alone.rec.refreshes) << "tick " << t;
    }
    EXPECT_EQ(alone.f->st.phase, watched.f->st.phase);
    EXPECT_TRUE(rec.take().has_value());
}

TEST(DayRecorder, KeepsNoDayCutShortPlayedAsAReplayOrTooLong) {
    {
        // The program closed in the middle of a day: nothing to keep.
        Game g;
        auto rec = std::make_unique<DayRecorder>(g.driver, kFiles);
        g.open_shop();
        g.ticks(300);
        EXPECT_TRUE(rec->recording());
        EXPECT_EQ(rec->take(), std::nullopt);
        rec.reset();
        g.ticks(1);  // the driver no longer calls a recorder that is gone
    }
    {
        Game g;
        DayRecorder rec(g.driver, kFiles);
        g.driver.replaying = true;
        g.open_shop();
        EXPECT_FALSE(rec.recording());
        play_out(g);
        EXPECT_EQ(rec.take(), std::nullopt);
    }
    {
        // More keys than a replay holds (in the shop, Esc does nothing).
        Game g;
        DayRecorder rec(g.driver, kFiles);
        g.open_shop();
        for (uint32_t i = 0; i <= kMaxKeys; ++i) g.key(kVkEscape);
        play_out(g);
        EXPECT_EQ(rec.take(), std::nullopt);
        EXPECT_NE(rec.dropped().find("more than 20000 keys"), std::string::npos) << rec.dropped();
        // The next day is kept again.
        g.key(kVkSpace);
        g.key(kVkSpace);
        play_out(g);
        EXPECT_TRUE(rec.take().has_value()) << rec.dropped();
    }
}

}  // namespace
}  // namespace mg::test
