// The replay file: what the writer writes, and a reader that takes back exactly that and
// refuses anything else with the line and what is wrong.
#include "days/replay.h"

#include <filesystem>
#include <functional>

#include "days/digest.h"
#include "support/support.h"

namespace mg::test {
namespace {

// Builds the same day that kSmallDay spells out, so the tests below can hold the writer's text and
// the reader's Day against one fixture, and a change to either must be made in both. The two
// 64-bit members of each digest are written one after the other as the 32 hex digits of its line,
// and the offset of 9 * 60 minutes comes out as "+09:00".
Day small_day() {
    Day d;
    d.game = "1.0.0";
    d.played = {2025, 6, 1, 14, 3, 27, 9 * 60};
    d.files.data = {0x5f0e3d5c1bd7e2a4, 0xb8fe7b2ac1ee0c51};
    d.files.people = {0x0bf1a1c2c0c74bb6, 0xd0f6b2ad6e4d55f3};
    d.files.ingredients = {0x9a39ab5b0de2e25d, 0x6c0e4d29fd0a2d8c};
    d.opening.random = {1748754207123456789u, 1234};
    d.opening.panel_slot = {3, 14, 0, 7, 1, 2, 4, 5, 6, 8, 9, 10, 11, 12, 13, 15};
    d.opening.cook_x = 167;
    d.opening.cook_y = 165;
    d.opening.cook_target[0] = 1;
    d.opening.cook_target[1] = 1;
    d.opening.step_y = 8;
    d.opening.anim_frame = 1;
    d.opening.book_index = 5;
    // Keys on the same tick share one "at" line, so these five keys take three lines ("at 12
    // left", "at 14 up up", "at 31 space right"), while "keys 5" counts keys, not lines.
    d.keys = {{12, kVkLeft}, {14, kVkUp}, {14, kVkUp}, {31, kVkSpace}, {31, kVkRight}};
    // Net is the takings less 50 yen for each wasted tray: 3450 - 4 * 50 = 3250. The reader checks
    // this sum, as the "does not add up" case below shows. The ticks are written as "ticks 1801
    // closed".
    d.outcome = {kDayTicks, false, 3450, 4, 3250};
    return d;
}

const char kSmallDay[] =
    "moguriko day, format 1\n"
    "game 1.0.0\n"
    "played 2025-06-01 14:03:27 +09:00\n"
    "data mg-im.dat xxh3-128 5f0e3d5c1bd7e2a4b8fe7b2ac1ee0c51\n"
    "sheet mg-human.bmp xxh3-128 0bf1a1c2c0c74bb6d0f6b2ad6e4d55f3\n"
    "sheet mg-syokuzai.bmp xxh3-128 9a39ab5b0de2e25d6c0e4d29fd0a2d8c\n"
    "random seed 1748754207123456789 draws 1234\n"
    "panels 3 14 0 7 1 2 4 5 6 8 9 10 11 12 13 15\n"
    "walk x 167 y 165 to 1 1 step 0 8 walking 0\n"
    "kept frame 1 rush 0 book 5\n"
    "keys 5\n"
    "at 12 left\n"
    "at 14 up up\n"
    "at 31 space right\n"
    "ticks 1801 closed\n"
    "takings 3450\n"
    "waste 4\n"
    "net 3250\n"
    "verdict 閉店時間です。 めでたく、大幅黒字になりました。 よっ、敏腕店長！！にくいね。\n"
    "end\n";

// Both directions are checked: a field the writer drops fails the first comparison, and a field
// the reader ignores fails the second.
TEST(Replay, WritesTheFormatAndReadsItBack) {
    EXPECT_EQ(write_day(small_day()), kSmallDay);
    EXPECT_EQ(read_day(kSmallDay), small_day());
}

// Each edge goes through write_day and back: a leap second, a negative offset of -03:30, the
// largest seed and draw count, negative targets and steps, a negative key code, and a tick-0 run
// long enough to make the writer split it over several lines.
TEST(Replay, EveryKindOfDayComesBackWhole) {
    Day d = small_day();
    d.played = {2024, 2, 29, 23, 59, 60, -(3 * 60 + 30)};
    d.opening.random = {UINT64_MAX, kMaxDraws};
    d.opening.cook_target[0] = -1;  // a refused walk leaves its target off the grid
    d.opening.cook_target[1] = 4;
    d.opening.step_x = -8;
    d.opening.rush_hour = -1;
    d.keys.clear();
    for (int i = 0; i < 40; ++i) d.keys.push_back({0, kVkDown});  // more than a line holds
    d.keys.push_back({7, 65});                                        // any key, by its code
    d.keys.push_back({7, -3});
    // A key's tick must be less than the day's ticks ("a key after the end" is refused), so 411 is
    // the last tick allowed by the 412-tick abandoned outcome.
    d.keys.push_back({411, kVkEscape});  // the last tick of the shortest day below
    // The three outcomes are a loss, an abandoned day (0 - 7 * 50 = -350) and a profit. Each must
    // read back, so the reader must accept the verdict line the writer derives for each set of
    // figures.
    for (const DayOutcome& o : {DayOutcome{kDayTicks, false, -10, 0, -10}, DayOutcome{412, true, 0, 7, -350},
                                DayOutcome{kDayTicks, false, 2990, 0, 2990}}) {
        d.outcome = o;
        const std::string text = write_day(d);
        EXPECT_EQ(read_day(text), d) << text;
    }
}

// EF BB BF is the UTF-8 byte order mark. The reader must skip it and the carriage returns and give
// back the same Day.
TEST(Replay, AcceptsWindowsLineEndsAndAByteOrderMark) {
    std::string crlf = "\xEF\xBB\xBF";
    for (char c : std::string(kSmallDay)) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(read_day(crlf), small_day());
}

// Replaces the first `from` in the text by `to`.
std::string edited(const std::string& from, const std::string& to) {
    // If `from` is missing, the EXPECT fails the current case and the text is returned unedited,
    // because replace at npos would throw std::out_of_range and stop the whole test.
    std::string t = kSmallDay;
    const size_t at = t.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? t : t.replace(at, from.size(), to);
}

TEST(Replay, RefusesAMalformedFileSayingWhereAndWhat) {
    // Held as a std::string so the cut cases can use find and substr.
    const std::string small = kSmallDay;
    const struct {
        const char* what;
        std::string text;
        int line;
        const char* says;
    } cases[] = {
        {"empty", "", 1, "cut short"},
        {"cut after the opening", small.substr(0, small.find("keys")), 11, "cut short"},
        {"cut among the keys", small.substr(0, small.find("at 31")), 14, "cut short"},
        {"cut before its end", small.substr(0, small.find("end\n")), 20, "cut short"},
        {"another kind of file", edited("moguriko day, format 1", "P6 636 396 255"), 1, "expected \"moguriko"},
        {"another format", edited("format 1", "format 2"), 1, "format 2, this game reads format 1"},
        {"a format with a zero in front", edited("format 1", "format 01"), 1, "not a number"},
        {"a strange version", edited("game 1.0.0", "game 1.0/0"), 2, "version"},
        {"no such date", edited("2025-06-01", "2025-02-29"), 3, "no such date"},
        {"an hour past 23", edited("14:03:27", "24:03:27"), 3, "no such time"},
        {"upper-case digest", edited("5f0e3d", "5F0E3D"), 4, "32 lower-case hex"},
        {"a short digest", edited("5f0e3d5c", "5f0e3d5"), 4, "32 lower-case hex"},
        {"another file named", edited("mg-human.bmp", "../secret.bmp"), 5, "expected \"sheet mg-human.bmp"},
        {"the sheets swapped", edited("sheet mg-human.bmp", "sheet mg-syokuzai.bmp"), 5, "expected"},
        {"draws past the bound", edited("draws 1234", "draws 100000001"), 7, "number of draws"},
        {"a negative seed", edited("seed 1748754207123456789", "seed -1"), 7, "the seed"},
        {"an ingredient twice", edited("panels 3 14", "panels 3 3"), 8, "each of the 16"},
        {"fifteen panels", edited(" 15\nwalk", "\nwalk"), 8, "expected \"panels"},
        {"a walk under way", edited("walking 0", "walking -1"), 9, "walking"},
        {"an odd step", edited("step 0 8", "step 0 5"), 9, "-8, 0 or 8"},
        {"a frame past 3", edited("frame 1", "frame 4"), 10, "the frame"},
        {"two blanks", edited("at 12 left", "at 12  left"), 12, "empty field"},
        {"a blank at the end", edited("at 12 left", "at 12 left "), 12, "empty field"},
        {"an unknown key", edited("at 12 left", "at 12 jump"), 12, "unknown key \"jump\""},
        {"a key code past 16 bits", edited("at 12 left", "at 12 40000"), 12, "the key"},
        {"ticks going back", edited("at 14 up", "at 11 up"), 13, "go back"},
        {"a key past the day", edited("at 31", "at 1801"), 14, "the tick"},
        {"more keys than said", edited("keys 5", "keys 4"), 14, "more keys than the 4"},
        {"fewer keys than said", edited("keys 5", "keys 6"), 15, "expected \"at TICK"},
        {"more keys than allowed", edited("keys 5", "keys 20001"), 11, "the number of keys"},
        {"closed before 21:00", edited("ticks 1801 closed", "ticks 1800 closed"), 15, "closes at 21:00"},
        {"ended another way", edited("closed", "paused"), 15, "\"closed\" or \"abandoned\""},
        {"a key after the end", edited("ticks 1801 closed", "ticks 31 abandoned"), 15, "after the day's end"},
        {"takings past the bound", edited("takings 3450", "takings 2000000"), 16, "the takings"},
        {"a net profit that does not add up", edited("net 3250", "net 3300"), 18, "less 50 yen"},
        {"the wrong verdict", edited("よっ、敏腕店長！！にくいね。", "給料たっぷりでウハウハです。"), 19, "the verdict of these"},
        {"text after the end", small + "at 40 up\n", 21, "after \"end\""},
        {"a long line", edited("game 1.0.0", "game " + std::string(300, '1')), 2, "longer than 256"},
        {"a control character", edited("keys 5", "keys\t5"), 11, "unexpected character"},
        {"too large", small + std::string(kMaxReplayBytes, '\n'), 0, "larger than"},
    };
    // A read that succeeds is a failure. Any exception other than ReplayError escapes the loop and
    // fails the test.
    for (const auto& c : cases) {
        try {
            read_day(c.text);
            ADD_FAILURE() << c.what << ": read";
        } catch (const ReplayError& e) {
            EXPECT_EQ(e.line, c.line) << c.what << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.what << ": " << e.what();
            if (c.line > 0) {
                // rfind with position 0 matches only at the start, so the message must begin with
                // "line N: ".
                EXPECT_EQ(std::string(e.what()).rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << e.what();
            }
        }
    }
}

// The empty-input digest pins the hash to the real xxh3-128 rather than any other 128-bit hash.
TEST(Replay, DigestsAreXxh128OfTheBytesInHex) {
    // What xxh128sum prints for an empty file.
    EXPECT_EQ(hex_of(digest_of("")), "99aa06d3014798d86001c324468d497f");
    // digest_of hashes the bytes it is given, so texts that differ by one character must differ.
    EXPECT_NE(digest_of("mg-im.dat"), digest_of("mg-im.dau"));
    const Digest d{0x0123456789abcdef, 0xfedcba9876543210};
    // hex_of writes the first member's 16 digits and then the second's, zero-padded and
    // lower-case.
    EXPECT_EQ(hex_of(d), "0123456789abcdeffedcba9876543210");
    EXPECT_EQ(digest_from_hex(hex_of(d)), d);
    // Only exactly 32 hex digits are taken: 31 digits, or 32 digits with a 'g', give nullopt.
    EXPECT_EQ(digest_from_hex("0123456789abcdeffedcba987654321"), std::nullopt);
    EXPECT_EQ(digest_from_hex("0123456789abcdeffedcba987654321g"), std::nullopt);
}

// The spoiled days of the fuzzers' corpus and every input that fuzzing once found are refused
// with a ReplayError that says where (any other exception or a crash fails), and the
// writer writes a day the reader takes back to the same file.
TEST(Replay, FuzzingInputsAreReadOrRefused) {
    namespace fs = std::filesystem;
    // A missing folder is skipped, but the count at the end then fails unless the folders that
    // remain give at least six refused files.
    const fs::path fuzz = fs::path(MG_SOURCE_DIR) / "fuzz";
    int refused = 0;
    for (const char* where : {"corpus", "regressions"}) {
        if (!fs::is_directory(fuzz / where / "replay")) continue;
        for (const auto& e : fs::directory_iterator(fuzz / where / "replay")) {
            const std::string text = slurp(e.path());
            try {
                const Day d = read_day(text);
                // An accepted input need not be in the writer's own form, but once written again
                // it must read back to an equal Day.
                EXPECT_EQ(read_day(write_day(d)), d) << e.path();
            } catch (const ReplayError& err) {
                EXPECT_GE(err.line, 0) << e.path();
                ++refused;
            }
        }
    }
    EXPECT_GE(refused, 6);
}

}  // namespace
}  // namespace mg::test
