// The replay file of a day (".mgday"): plain UTF-8 text, one field a line, readable by a
// person and a few KB long. For example:
//
//   moguriko day, format 1
//   game 1.0.0
//   played 2025-06-01 14:03:27 +09:00
//   data mg-im.dat xxh3-128 5f0e3d5c1bd7e2a4b8fe7b2ac1ee0c51
//   sheet mg-human.bmp xxh3-128 0bf1a1c2c0c74bb6d0f6b2ad6e4d55f3
//   sheet mg-syokuzai.bmp xxh3-128 9a39ab5b0de2e25d6c0e4d29fd0a2d8c
//   random seed 1748754207123456789 draws 1234
//   panels 3 14 0 7 1 2 4 5 6 8 9 10 11 12 13 15
//   walk x 167 y 165 to 1 1 step 0 8 walking 0
//   kept frame 1 rush 0 book 5
//   keys 5
//   at 12 left
//   at 14 up up
//   at 31 space right
//   ticks 1801 closed
//   takings 3450
//   waste 4
//   net 3250
//   verdict 閉店時間です。 めでたく、大幅黒字になりました。 よっ、敏腕店長！！にくいね。
//   end
//
// What each line holds is said in driver/day.h. The first line names the format and its
// version; "played" is the local time the shop opened with its offset from UTC; the digests
// are XXH3's 128 bits of the three files, as xxh128sum prints them; "at T" lines hold the
// keys delivered after T ticks of the system timer, in order (named, or their virtual-key
// code in decimal); the last lines are the results screen: the tick that drew it, how the
// day ended, the figures and the verdict's texts.
//
// The reader is strict: every line in its place with single spaces between fields, numbers
// in plain decimal, and the file whole down to "end". It bounds what a file may ask for
// (the size, each line's length, the ticks of one day, the number of keys, the generator's
// draws) and checks that the figures and the verdict agree, as the results screen draws
// them. The file names it holds are the game's own; it never names another file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "days/day.h"

namespace mg {

constexpr int kReplayFormat = 1;
// The version of the shop's rules: the same keys on the same files play to the same outcome
// on every build of one rules version. Bumped when a rule of the shop changes, so that days
// played under the old rules go to tables of their own (the table server's boards).
constexpr int kRulesVersion = 1;
constexpr char kReplayExtension[] = ".mgday";

// What a replay may ask for. A real day is far inside all of them: a few hundred keys, a
// few hundred draws a day, and a run would need some hundred thousand days to reach the
// draws' bound (which the player takes again one by one: about half a second at the bound).
constexpr size_t kMaxReplayBytes = size_t(1) << 20;
constexpr size_t kMaxLineBytes = 256;
constexpr uint32_t kMaxKeys = 20000;
constexpr uint64_t kMaxDraws = 100'000'000;
constexpr int32_t kMaxTakings = 1'000'000;  // above 500 yen a tick for a whole day
constexpr size_t kKeysPerLine = 16;

// A replay that cannot be read: what is wrong, and on which line (0 for the whole file).
// what() is "line 12: " followed by the reason.
struct ReplayError : std::runtime_error {
    int line;
    std::string reason;
    ReplayError(int line_number, const std::string& why);
};

// When a day was played as the file writes it: "2025-06-01 14:03:27 +09:00".
std::string stamp_text(const Stamp& s);

// The file name a day is kept under, by when it was played: "2025-06-01_14-03-27.mgday";
// the n-th file of one second (n > 1) gets "_n" before the extension.
std::string day_file_name(const Stamp& played, int n = 1);

// The verdict of a day's results screen as the file writes it: the heading and the two
// lines, between single spaces.
std::string verdict_text(const DayOutcome& o);

// The file of a day. The day must be within the bounds above.
std::string write_day(const Day& day);

// The day a file holds. Throws ReplayError.
Day read_day(std::string_view text);

}  // namespace mg
