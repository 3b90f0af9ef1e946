// The command line: what each option asks for, and every command line that means nothing
// refused with the reason.
#include "platform/sdl/options.h"

#include <gtest/gtest.h>

namespace mg {
namespace {

// Each case is an argument list with the options in either order and in both the "--opt value" and
// "--opt=value" spellings. A file name is taken as given, even when it starts with a dash or holds
// spaces, non-ASCII text or backslashes. Without --speed the speed is 1.
TEST(Options, ReadsWhatEachOptionAsksFor) {
    const struct {
        std::vector<std::string> args;
        Options::Mode mode;
        const char* file;
        uint64_t speed;
    } cases[] = {
        {{}, Options::Play, "", 1},
        {{"--replay", "day.mgday"}, Options::Replay, "day.mgday", 1},
        {{"--replay=日々/day.mgday", "--speed", "16"}, Options::Replay, "日々/day.mgday", 16},
        {{"--speed=4", "--replay", "-odd name.mgday"}, Options::Replay, "-odd name.mgday", 4},
        {{"--replay-best", "--speed", "1"}, Options::ReplayBest, "", 1},
        {{"--days"}, Options::Days, "", 1},
        {{"--verify", "C:\\days\\a.mgday"}, Options::Verify, "C:\\days\\a.mgday", 1},
        {{"--help"}, Options::Help, "", 1},
        {{"-h"}, Options::Help, "", 1},
    };
    for (const auto& c : cases) {
        const Options o = parse_options(c.args);
        // Names the argument list in every failure below, since the expectations themselves do not
        // say which case failed.
        SCOPED_TRACE(testing::PrintToString(c.args));
        // A case refused by mistake prints the parser's reason here.
        EXPECT_EQ(o.mode, c.mode) << o.error;
        EXPECT_EQ(o.file, c.file);
        EXPECT_EQ(o.speed, c.speed);
    }
}

// Each expected text need only appear somewhere in the message, so a case may give just its end:
// the --speed cases from 17 on check only that the refused value is quoted back. Together those
// cases allow only 1 to 16 in plain digits, with no sign, fraction or leading zero.
TEST(Options, RefusesWhatMeansNothingAndSaysWhy) {
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--fullscreen"}, "unknown option --fullscreen"},
        {{"--replay=x", "-v"}, "unknown option -v"},
        {{"day.mgday"}, "unexpected argument \"day.mgday\""},
        {{"--replay"}, "--replay needs a file"},
        {{"--replay", "--speed", "2"}, "--replay needs a file"},
        {{"--verify="}, "--verify needs a file"},
        {{"--replay", "a", "--speed"}, "--speed needs a number"},
        {{"--replay", "a", "--speed", "0"}, "--speed takes a whole number from 1 to 16, not \"0\""},
        {{"--replay", "a", "--speed", "17"}, "not \"17\""},
        {{"--replay", "a", "--speed", "2.5"}, "not \"2.5\""},
        {{"--replay", "a", "--speed", "+4"}, "not \"+4\""},
        {{"--replay", "a", "--speed", "016"}, "not \"016\""},
        {{"--days", "--speed", "2"}, "--speed goes with --replay or --replay-best"},
        {{"--speed", "2"}, "--speed goes with --replay or --replay-best"},
        {{"--days", "--verify", "a"}, "--days and --verify cannot go together"},
        {{"--replay", "a", "--replay", "b"}, "--replay is given twice"},
        {{"--days=all"}, "--days takes no value"},
    };
    for (const auto& c : cases) {
        const Options o = parse_options(c.args);
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(o.mode, Options::Refused);
        EXPECT_NE(o.error.find(c.error), std::string::npos) << o.error;
    }
}

}  // namespace
}  // namespace mg
