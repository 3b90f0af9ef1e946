// A fresh game handed out again and again: every day, the golden ones and spoiled copies,
// gets the verdict it gets on a game just started, in any order, and the game is put back
// where its start left it. And the first day of a fresh game: the rule the daily challenge
// holds a day to.
#include "days/fresh.h"

#include <filesystem>

#include "days/replay.h"
#include "days/verify.h"
#include "support/days.h"
#include "support/support.h"

namespace mg::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> golden_files() {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(fs::path(MG_SOURCE_DIR) / "tests" / "data" / "days"))
        if (e.path().extension() == kReplayExtension) out.push_back(slurp(e.path()));
    std::sort(out.begin(), out.end());
    return out;
}

// The days of the comparison: the golden ones, autoplayed ones, and copies spoiled in each
// figure, in the ending and in the keys, so that the verdicts differ from one to the next.
std::vector<std::string> days_to_replay() {
    std::vector<std::string> files = golden_files();
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        Day d = autoplayed_first_day(seed * 7919, seed * 1000);
        files.push_back(write_day(d));
        Day richer = d;
        richer.outcome.takings += 10;
        richer.outcome.net += 10;
        files.push_back(write_day(richer));
        Day fewer_keys = d;
        fewer_keys.keys.resize(fewer_keys.keys.size() / 2);
        files.push_back(write_day(fewer_keys));
    }
    return files;
}

TEST(FreshGame, GivesEveryDayTheVerdictOfAGameJustStarted) {
    const std::vector<std::string> files = days_to_replay();
    FreshGame reused(shipped_files(), platform());
    Headless started(shipped_files(), platform(), 0);
    const auto px = started.f->PicScreen.px;
    const DayOpening opening = opening_of(*started.f);
    int differs = 0;
    // Twice round, so that every day follows another.
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < files.size(); ++i) {
            Form1& f = reused.fresh();
            EXPECT_EQ(f.PicScreen.px, px) << "day " << i << ": the surface as the start drew it";
            EXPECT_EQ(opening_of(f), opening) << "day " << i;
            EXPECT_EQ(f.st.phase, kPhaseTitle);
            EXPECT_EQ(f.TmrTitle.Enabled, started.f->TmrTitle.Enabled);
            EXPECT_EQ(f.TmrSystem.Enabled, started.f->TmrSystem.Enabled);
            const ReplayVerdict again = verify_replay(f, files[i], shipped_digests());
            Headless fresh(shipped_files(), platform(), 0);
            const ReplayVerdict first = verify_replay(*fresh.f, files[i], shipped_digests());
            EXPECT_EQ(again.kind, first.kind) << "day " << i << ": " << again.message() << " / " << first.message();
            EXPECT_EQ(again.field, first.field) << "day " << i;
            EXPECT_EQ(again.replayed, first.replayed) << "day " << i;
            EXPECT_EQ(again.still_open, first.still_open) << "day " << i;
            differs += again.kind == ReplayVerdict::Differs;
        }
    EXPECT_GE(differs, 2 * 12) << "the spoiled copies must be told apart, or the comparison shows nothing";
}

TEST(FirstDay, IsTheDayAGameJustStartedWithTheSeedOpens) {
    const uint64_t seed = 0x9e3779b97f4a7c15u;
    const DayOpening first = first_day_opening(shipped_files(), platform(), seed);
    // The title has turned the book's page while the player read it: still the first day.
    const Day read_long = autoplayed_first_day(seed, 20'000);
    ASSERT_NE(read_long.opening.book_index, first.book_index) << "the title should have turned a page";
    EXPECT_TRUE(opens_as_first_day(read_long, first));
    EXPECT_TRUE(opens_as_first_day(autoplayed_first_day(seed), first));

    // Another seed; and the same seed's game on a later day (the generator drawn on, the
    // panels shuffled, the cook elsewhere): each part of the opening counts.
    EXPECT_FALSE(opens_as_first_day(autoplayed_first_day(seed + 1), first));
    const struct {
        const char* what;
        std::function<void(DayOpening&)> edit;
    } later[] = {
        {"draws taken", [](DayOpening& o) { o.random.draws += 1; }},
        {"panels shuffled", [](DayOpening& o) { std::swap(o.panel_slot[0], o.panel_slot[5]); }},
        {"the cook elsewhere", [](DayOpening& o) { o.cook_x += 40; }},
        {"the rush hour kept", [](DayOpening& o) { o.rush_hour = 1; }},
        {"another frame", [](DayOpening& o) { o.anim_frame ^= 1; }},
    };
    for (const auto& c : later) {
        Day d = read_long;
        c.edit(d.opening);
        EXPECT_FALSE(opens_as_first_day(d, first)) << c.what;
    }
    // A golden day that is a third day of its run.
    const Day third = read_day(slurp(fs::path(MG_SOURCE_DIR) / "tests/data/days/third_day_stray_keys.mgday"));
    EXPECT_FALSE(opens_as_first_day(third, first_day_opening(shipped_files(), platform(), third.opening.random.seed)));
}

}  // namespace
}  // namespace mg::test
