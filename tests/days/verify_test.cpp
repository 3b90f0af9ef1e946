// The one verdict on a replay: the golden days (every file of tests/data/days, each a test
// of its own: a new regression is a new file there) play again to the outcome they record on
// this build, a day whose figures or keys were changed is told apart by the first figure
// that differs, and what cannot be played is refused or unreadable for the reason it is, with
// the exit status every program gives for it.
#include "days/verify.h"

#include <algorithm>
#include <filesystem>

#include "days/digest.h"
#include "screens/verdict.h"
#include "shell/datafile.h"
#include "support/support.h"

namespace mg::test {
namespace {

namespace fs = std::filesystem;

// MG_SOURCE_DIR is the source tree given at build time, so the golden files are read in place and
// not copied.
fs::path golden_folder() { return fs::path(MG_SOURCE_DIR) / "tests" / "data" / "days"; }

// Only files with kReplayExtension count. Their stems are sorted so the generated tests always
// come in the same order.
std::vector<std::string> golden_days() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(golden_folder()))
        if (e.path().extension() == kReplayExtension) names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

class GoldenDay : public ::testing::TestWithParam<std::string> {};

// Each golden file is played on a shipped game against the digests of the data folder in use. Both
// the verdict and the replayed outcome must match what the file records.
TEST_P(GoldenDay, PlaysAsRecorded) {
    const std::string bytes = slurp(golden_folder() / (GetParam() + kReplayExtension));
    Game g(Game::Shipped);
    const ReplayVerdict v = verify_replay(*g.f, bytes, digests_in(data_dir()));
    EXPECT_EQ(v.kind, ReplayVerdict::Same) << v.message();
    EXPECT_EQ(v.replayed, read_day(bytes).outcome);
    EXPECT_EQ(exit_status(v), 0);
}

// The stem becomes the test name, so a golden file's stem may only use characters GoogleTest
// accepts in a parameter name.
INSTANTIATE_TEST_SUITE_P(Days, GoldenDay, ::testing::ValuesIn(golden_days()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

// An empty or missing folder would give no GoldenDay tests at all, so nothing would fail without
// this count.
TEST(Verify, FindsAtLeastTheGoldenDaysItShouldPlay) {
    EXPECT_GE(golden_days().size(), 4u) << "tests/data/days lost its files";
}

// The file of a golden day, changed by `edit` and written again.
std::string edited(const std::function<void(Day&)>& edit) {
    // The edited day is written again, so the file stays well formed and only its recorded figures
    // or keys differ from what the game plays.
    Day d = read_day(slurp(golden_folder() / "first_day.mgday"));
    edit(d);
    return write_day(d);
}

// Each edit keeps the net consistent with the takings and the waste, so the reader accepts the
// file and verify_replay must tell the difference itself. A null field leaves the first differing
// figure unchecked.
TEST(Verify, TellsTheFirstFigureThatDiffers) {
    const struct {
        const char* what;
        std::function<void(Day&)> edit;
        const char* field;
        bool still_open;
    } cases[] = {
        {"richer takings, consistently", [](Day& d) { d.outcome.takings += 10; d.outcome.net += 10; }, "takings", false},
        {"more waste, consistently", [](Day& d) { d.outcome.waste += 1; d.outcome.net -= kWasteCost; }, "waste", false},
        {"abandoned at tick 900 in the file",
         [](Day& d) {
             d.outcome.ticks = 900;
             d.outcome.abandoned = true;
             // The keys at or after tick 900 are removed because the reader refuses a key after
             // the day's end. The replay is then still open when the file says the day ended,
             // which is what still_open reports.
             std::erase_if(d.keys, [](const DayKey& k) { return k.tick >= 900; });
         },
         "ending", true},
        {"no keys at all", [](Day& d) { d.keys.clear(); }, nullptr, false},
    };
    for (const auto& c : cases) {
        Game g(Game::Shipped);
        const std::string file = edited(c.edit);
        const ReplayVerdict v = verify_replay(*g.f, file, digests_in(data_dir()));
        EXPECT_EQ(v.kind, ReplayVerdict::Differs) << c.what << ": " << v.message();
        if (c.field) {
            EXPECT_EQ(v.field, c.field) << c.what;
        }
        EXPECT_EQ(v.still_open, c.still_open) << c.what;
        EXPECT_EQ(v.recorded, read_day(file).outcome) << c.what;
        // The message names the field the verdict reports, inside "otherwise than recorded (...)".
        EXPECT_NE(v.message().find("otherwise than recorded (" + v.field + ")"), std::string::npos) << v.message();
        EXPECT_EQ(exit_status(v), 1);
    }
}

TEST(Verify, RefusesWhatCannotBePlayedForItsOwnReason) {
    const FileDigests started = digests_in(data_dir());
    const std::string day = slurp(golden_folder() / "first_day.mgday");
    // The pointer to member picks which of the three digests to change. Flipping the lowest bit of
    // its low member makes it differ from `started` while the file still reads.
    auto other_file = [&](Digest FileDigests::*file) {
        return edited([file](Day& d) { (d.files.*file).low ^= 1; });
    };
    std::string cut = day.substr(0, day.find("keys "));
    std::string foreign = day;
    foreign.replace(0, foreign.find('\n'), "moguriko day, format 7");
    const struct {
        const char* what;
        std::string bytes;
        ReplayVerdict::Reason reason;
        int line;
        const char* file;
        const char* says;
    } cases[] = {
        {"another data file", other_file(&FileDigests::data), ReplayVerdict::OtherFile, 0, kDataFileName,
         "another data file mg-im.dat"},
        {"another people sheet", other_file(&FileDigests::people), ReplayVerdict::OtherFile, 0, kPeopleSheetName,
         "another sprite sheet mg-human.bmp"},
        {"another ingredient sheet", other_file(&FileDigests::ingredients), ReplayVerdict::OtherFile, 0,
         kIngredientSheetName, "another sprite sheet mg-syokuzai.bmp"},
        {"a file cut short", cut, ReplayVerdict::Malformed, 11, "", "line 11: the file ends here"},
        {"another format", foreign, ReplayVerdict::Malformed, 1, "", "format 7, this game reads format 1"},
        {"nothing", "", ReplayVerdict::Malformed, 1, "", "line 1: the file ends here"},
    };
    for (const auto& c : cases) {
        Game g(Game::Shipped);
        // Every case is checked against the digests taken once before the loop.
        const ReplayVerdict v = verify_replay(*g.f, c.bytes, started);
        EXPECT_EQ(v.kind, ReplayVerdict::Refused) << c.what;
        EXPECT_EQ(v.reason, c.reason) << c.what;
        EXPECT_EQ(v.line, c.line) << c.what;
        EXPECT_EQ(v.file, c.file) << c.what;
        EXPECT_NE(v.message().find(c.says), std::string::npos) << c.what << ": " << v.message();
        EXPECT_EQ(exit_status(v), 2) << c.what;
        // A refused day never leaves the title screen, so nothing of it was played.
        EXPECT_EQ(g.f->st.phase, kPhaseTitle) << c.what << ": a refused day is not opened";
    }
}

// The exit status rises with the kind of verdict: 0 same, 1 differs, 2 refused, 3 unreadable, 4 no
// game.
TEST(Verify, NamesEachKindAndReasonAsThePageAndTheServerSayThem) {
    const ReplayVerdict none = unreadable("there is no such file");
    EXPECT_EQ(exit_status(none), 3);
    EXPECT_EQ(none.message(), "The file cannot be read: there is no such file.");
    EXPECT_EQ(exit_status(no_game("it is not on its title screen")), 4);
    const std::pair<ReplayVerdict::Kind, const char*> kinds[] = {
        {ReplayVerdict::Same, "same"},         {ReplayVerdict::Differs, "differs"},
        {ReplayVerdict::Refused, "refused"},   {ReplayVerdict::Unreadable, "unreadable"},
        {ReplayVerdict::NoGame, "no-game"},
    };
    for (const auto& [kind, name] : kinds) EXPECT_STREQ(kind_name(kind), name);
    EXPECT_STREQ(reason_name(ReplayVerdict::Malformed), "malformed");
    EXPECT_STREQ(reason_name(ReplayVerdict::OtherFile), "file");
}

// With the shop already open, verify_replay gives NoGame instead of a verdict on the file.
TEST(Verify, AGameOffItsTitleGivesNoVerdictOnTheDay) {
    Game g(Game::Shipped);
    g.open_shop();
    const ReplayVerdict v = verify_replay(*g.f, slurp(golden_folder() / "first_day.mgday"), digests_in(data_dir()));
    EXPECT_EQ(v.kind, ReplayVerdict::NoGame) << v.message();
}

}  // namespace
}  // namespace mg::test
