/*
 * Writes a Day as a line-based text replay and reads one back, checking each line against the form
 * write_day gives it. write_day emits a header, the played stamp, the file digests, the opening
 * state, the keys grouped by tick and the outcome with its verdict, then "end". read_day walks the
 * same lines in the same order through Reader, which counts lines so that each ReplayError names
 * the line where reading failed. Reading bounds every number and refuses what write_day could not
 * have written. It also recomputes the net profit and the verdict from the figures instead of
 * taking them on trust.
 */
#include "days/replay.h"

#include <charconv>
#include <cstdio>
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

#include "days/digest.h"
#include "screens/verdict.h"
#include "shell/datafile.h"
#include "shell/form1.h"

namespace mg {

namespace {

// Named on each digest line. Being lower-case, it is a literal word in read_day's patterns, so it
// must match exactly.
constexpr char kDigestName[] = "xxh3-128";

std::string key_text(int16_t code) {
    const std::string_view name = key_name(code);
    // A key without a name is written as its number, which read_key reads back through its numeric
    // branch.
    return name.empty() ? std::to_string(code) : std::string(name);
}


int days_in_month(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A year divisible by 100 but not by 400 is not a leap year.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // month must already be 1 to 12; read_stamp checks the month before calling.
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// The file's lines in turn, each checked against the form it must have.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {
        // A byte-order mark, which some editors put first, is allowed.
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") text_.remove_prefix(3);
    }

    // line_no_ is the line just read, or 0 before any line, which ReplayError shows without a
    // "line" prefix.
    [[noreturn]] void fail(const std::string& what) const { throw ReplayError(line_no_, what); }

    // The next line, without its line break ("\n" or "\r\n").
    std::string_view next_line(std::string_view expected) {
        // Counted before the end check, so text that runs out is reported at the line that is
        // missing.
        ++line_no_;
        if (pos_ >= text_.size())
            fail("the file ends here, cut short (expected \"" + std::string(expected) + "\")");
        size_t end = text_.find('\n', pos_);
        const bool last = end == std::string_view::npos;
        if (last) end = text_.size();
        std::string_view line = text_.substr(pos_, end - pos_);
        // A last line without a line break is taken whole and leaves pos_ at the end of the text.
        pos_ = last ? text_.size() : end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // The length limit applies after the trailing "\r" is removed.
        if (line.size() > kMaxLineBytes)
            fail("the line is longer than " + std::to_string(kMaxLineBytes) + " bytes");
        return line;
    }

    // The next line, split at single spaces, checked against `pattern`: its lower-case
    // words must be there as written, and each upper-case word stands for one value.
    // Returns the values in order.
    std::vector<std::string_view> fields(std::string_view pattern) {
        const std::string_view line = next_line(pattern);
        // Only printable ASCII passes; a tab or any other control byte fails before the line is
        // split.
        for (char c : line)
            if (c < 0x20 || c > 0x7e) fail("unexpected character (expected \"" + std::string(pattern) + "\")");
        const std::vector<std::string_view> words = split(line), want = split(pattern);
        // The word count must match exactly, so an extra or missing field fails before any value
        // is looked at.
        if (words.size() != want.size()) fail("expected \"" + std::string(pattern) + "\"");
        std::vector<std::string_view> values;
        for (size_t i = 0; i < want.size(); ++i) {
            // Example: pattern "keys N" against "keys 12" yields {"12"}, while "key 12" fails on
            // the literal word.
            if (is_value(want[i]))
                values.push_back(words[i]);
            else if (words[i] != want[i])
                fail("expected \"" + std::string(pattern) + "\"");
        }
        return values;
    }

    // A line of words of any count (at least one), the first of which must be `keyword`.
    std::vector<std::string_view> words(std::string_view keyword, std::string_view form) {
        const std::string_view line = next_line(form);
        for (char c : line)
            if (c < 0x20 || c > 0x7e) fail("unexpected character (expected \"" + std::string(form) + "\")");
        std::vector<std::string_view> w = split(line);
        if (w.empty() || w[0] != keyword) fail("expected \"" + std::string(form) + "\"");
        return w;
    }

    // A number in plain decimal ("0", "-12"; no sign, blank or zero in front) in [lo, hi].
    template <typename T>
    T number(std::string_view s, long long lo, long long hi, std::string_view what) const {
        // Example: "0" and "-5" pass; "007", "-0", "+5" and "" fail. The 20-digit cap bounds the
        // text handed to from_chars.
        const bool negative = !s.empty() && s[0] == '-';
        const std::string_view digits = negative ? s.substr(1) : s;
        const bool plain = !digits.empty() && digits.size() <= 20 && (digits[0] != '0' || digits.size() == 1) &&
                           !(negative && digits == "0");
        if (plain) {
            // uint64_t is parsed on its own because its bound may not fit in long long. A caller's
            // hi of -1 converts to the largest uint64_t. A leading minus fails from_chars for an
            // unsigned type.
            if constexpr (std::is_same_v<T, uint64_t>) {
                uint64_t v = 0;
                const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
                if (ec == std::errc() && end == s.data() + s.size() && v >= uint64_t(lo) && v <= uint64_t(hi))
                    return v;
            } else {
                long long v = 0;
                const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
                // A value beyond long long makes from_chars report out of range, which the ec test
                // catches.
                if (ec == std::errc() && end == s.data() + s.size() && v >= lo && v <= hi) return T(v);
            }
        }
        // Every refused value ends here. A uint64_t bound is printed unsigned, so a hi of -1 shows
        // as the maximum.
        fail(std::string(what) + " \"" + std::string(s) + "\" is not a number from " + std::to_string(lo) + " to " +
             (std::is_same_v<T, uint64_t> ? std::to_string(uint64_t(hi)) : std::to_string(hi)));
    }

    // The whole text must end with the line just read.
    void at_end() {
        // The line count is stepped so that the error names the line after "end".
        if (pos_ < text_.size()) {
            ++line_no_;
            fail("text after \"end\"");
        }
    }

private:
    // Pattern words starting with an upper-case letter, such as "DATE", "HEX" or "P", are value
    // slots.
    static bool is_value(std::string_view w) { return !w.empty() && w[0] >= 'A' && w[0] <= 'Z'; }

    std::vector<std::string_view> split(std::string_view line) const {
        std::vector<std::string_view> out;
        size_t start = 0;
        while (true) {
            const size_t sp = line.find(' ', start);
            const std::string_view w = line.substr(start, sp == std::string_view::npos ? line.npos : sp - start);
            // A double space, a leading or trailing space, or an empty line each produce an empty
            // word and fail.
            if (w.empty()) fail("an empty field (fields are separated by one space)");
            out.push_back(w);
            if (sp == std::string_view::npos) break;
            start = sp + 1;
        }
        return out;
    }

    std::string_view text_;
    size_t pos_ = 0;
    int line_no_ = 0;
};

Stamp read_stamp(Reader& r) {
    const auto v = r.fields("played DATE TIME OFFSET");
    const std::string_view date = v[0], time = v[1], off = v[2];
    auto digits = [&](std::string_view s, size_t at, size_t n, const char* what) {
        int x = 0;
        for (size_t i = at; i < at + n; ++i) {
            if (s[i] < '0' || s[i] > '9') r.fail(std::string("the ") + what + " is not written as in 2025-06-01 14:03:27 +09:00");
            x = x * 10 + (s[i] - '0');
        }
        return x;
    };
    // The lengths and separators are checked before digits() runs, so it never indexes past a
    // field's end.
    if (date.size() != 10 || date[4] != '-' || date[7] != '-') r.fail("the date is not written as 2025-06-01");
    if (time.size() != 8 || time[2] != ':' || time[5] != ':') r.fail("the time is not written as 14:03:27");
    if (off.size() != 6 || (off[0] != '+' && off[0] != '-') || off[3] != ':')
        r.fail("the offset from UTC is not written as +09:00");
    Stamp s;
    const int year = digits(date, 0, 4, "date"), month = digits(date, 5, 2, "date"), day = digits(date, 8, 2, "date");
    const int hour = digits(time, 0, 2, "time"), minute = digits(time, 3, 2, "time"), second = digits(time, 6, 2, "time");
    const int oh = digits(off, 1, 2, "offset"), om = digits(off, 4, 2, "offset");
    // The day is checked against the length of its month, so the 29th of month 2 passes only in a
    // leap year.
    if (year < 1970 || month < 1 || month > 12 || day < 1 || day > days_in_month(year, month))
        r.fail("no such date: " + std::string(date));
    // A seconds value of 60 is accepted for a leap second.
    if (hour > 23 || minute > 59 || second > 60) r.fail("no such time: " + std::string(time));
    // Offsets up to 14 hours either side of UTC are accepted. Example: +05:30 gives 5 * 60 + 30 =
    // 330 minutes.
    if (om > 59 || oh * 60 + om > 14 * 60) r.fail("no such offset from UTC: " + std::string(off));
    s.year = int16_t(year);
    s.month = uint8_t(month);
    s.day = uint8_t(day);
    s.hour = uint8_t(hour);
    s.minute = uint8_t(minute);
    s.second = uint8_t(second);
    // The sign applies to the whole offset: "-03:30" gives -210.
    s.utc_offset = int16_t((off[0] == '-' ? -1 : 1) * (oh * 60 + om));
    return s;
}

Digest read_digest(Reader& r, const std::string& pattern) {
    const auto v = r.fields(pattern);
    const std::optional<Digest> d = digest_from_hex(v[0]);
    // Upper-case hex is refused here, because digest_from_hex takes lower-case only.
    if (!d) r.fail("the digest is not 32 lower-case hex digits");
    return *d;
}

int16_t read_key(const Reader& r, std::string_view w) {
    // Names are tried first, then any int16_t number, so a key written either way by key_text
    // reads back.
    if (const std::optional<int16_t> named = key_named(w)) return *named;
    if (!w.empty() && (w[0] == '-' || (w[0] >= '0' && w[0] <= '9')))
        return r.number<int16_t>(w, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max(), "the key");
    r.fail("unknown key \"" + std::string(w) + "\"");
}

}  // namespace

std::string verdict_text(const DayOutcome& o) {
    // The phase handed to day_verdict is chosen from abandoned, so the verdict follows how the day
    // ended. The three parts are joined by single spaces.
    const Verdict v = day_verdict(o.abandoned ? kPhaseAbandoned : kPhaseClosing, o.takings, o.net);
    return utf8(v.heading) + " " + utf8(v.first) + " " + utf8(v.second);
}

std::string day_file_name(const Stamp& p, int n) {
    char buf[64];
    // Each part is zero-padded to a fixed width, so names sort by time. An n above 1 appends "_n",
    // so two days in the same second get distinct names.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d_%02d-%02d-%02d", p.year, p.month, p.day, p.hour, p.minute,
                  p.second);
    std::string name = buf;
    if (n > 1) name += "_" + std::to_string(n);
    return name + kReplayExtension;
}

std::string stamp_text(const Stamp& s) {
    char buf[48];
    // The offset's size is split into hours and minutes with its sign written apart: -210 prints
    // as "-03:30".
    const int off = s.utc_offset < 0 ? -s.utc_offset : s.utc_offset;
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d %c%02d:%02d", s.year, s.month, s.day, s.hour,
                  s.minute, s.second, s.utc_offset < 0 ? '-' : '+', off / 60, off % 60);
    return buf;
}

ReplayError::ReplayError(int line_number, const std::string& why)
    : std::runtime_error(line_number > 0 ? "line " + std::to_string(line_number) + ": " + why : why),
      line(line_number),
      reason(why) {}

std::string write_day(const Day& d) {
    std::string out;
    auto line = [&out](const std::string& s) { out += s + "\n"; };
    line("moguriko day, format " + std::to_string(kReplayFormat));
    line("game " + d.game);
    line("played " + stamp_text(d.played));
    line(std::string("data ") + kDataFileName + " " + kDigestName + " " + hex_of(d.files.data));
    line(std::string("sheet ") + kPeopleSheetName + " " + kDigestName + " " + hex_of(d.files.people));
    line(std::string("sheet ") + kIngredientSheetName + " " + kDigestName + " " + hex_of(d.files.ingredients));
    const DayOpening& o = d.opening;
    line("random seed " + std::to_string(o.random.seed) + " draws " + std::to_string(o.random.draws));
    std::string panels = "panels";
    // The sixteen slots are written in order; read_day requires them to hold each of 0 to 15
    // exactly once.
    for (uint8_t p : o.panel_slot) panels += " " + std::to_string(p);
    line(panels);
    line("walk x " + std::to_string(o.cook_x) + " y " + std::to_string(o.cook_y) + " to " +
         std::to_string(o.cook_target[0]) + " " + std::to_string(o.cook_target[1]) + " step " +
         std::to_string(o.step_x) + " " + std::to_string(o.step_y) + " walking " + std::to_string(o.walking));
    line("kept frame " + std::to_string(o.anim_frame) + " rush " + std::to_string(o.rush_hour) + " book " +
         std::to_string(o.book_index));
    line("keys " + std::to_string(d.keys.size()));
    // Groups consecutive keys of the same tick, at most kKeysPerLine to a line. A tick with more
    // keys than that continues on another "at" line with the same tick, which read_day allows
    // because ticks may repeat but not go back.
    for (size_t i = 0; i < d.keys.size();) {
        std::string at = "at " + std::to_string(d.keys[i].tick);
        const size_t first = i;
        for (; i < d.keys.size() && d.keys[i].tick == d.keys[first].tick && i - first < kKeysPerLine; ++i)
            at += " " + key_text(d.keys[i].code);
        line(at);
    }
    const DayOutcome& e = d.outcome;
    line("ticks " + std::to_string(e.ticks) + (e.abandoned ? " abandoned" : " closed"));
    line("takings " + std::to_string(e.takings));
    line("waste " + std::to_string(e.waste));
    line("net " + std::to_string(e.net));
    // The verdict is derived from the figures; read_day recomputes it and requires this exact
    // text.
    line("verdict " + verdict_text(e));
    line("end");
    return out;
}

Day read_day(std::string_view text) {
    // The size is checked before any parsing, which bounds the work every later line can cause.
    if (text.size() > kMaxReplayBytes)
        throw ReplayError(0, "the file is larger than " + std::to_string(kMaxReplayBytes) + " bytes");
    Reader r(text);
    Day d;

    const auto format = r.words("moguriko", "moguriko day, format 1");
    // "day," keeps its comma because words are split only at spaces.
    if (format.size() != 4 || format[1] != "day," || format[2] != "format")
        r.fail("not a replay of a moguriko day (expected \"moguriko day, format 1\")");
    // Parsed within 1 to 999 before the comparison, so a well-formed but different format gets its
    // own message.
    const int version = r.number<int>(format[3], 1, 999, "the format");
    if (version != kReplayFormat)
        r.fail("format " + std::to_string(version) + ", this game reads format " + std::to_string(kReplayFormat));

    const std::string_view game = r.fields("game VERSION")[0];
    if (game.size() > 32) r.fail("the game's version is longer than 32 characters");
    for (char c : game)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '-' ||
              c == '+' || c == '~'))
            r.fail("the game's version holds a character other than letters, digits and . - + ~");
    d.game = std::string(game);

    d.played = read_stamp(r);
    d.files.data = read_digest(r, std::string("data ") + kDataFileName + " " + kDigestName + " HEX");
    d.files.people = read_digest(r, std::string("sheet ") + kPeopleSheetName + " " + kDigestName + " HEX");
    d.files.ingredients = read_digest(r, std::string("sheet ") + kIngredientSheetName + " " + kDigestName + " HEX");

    DayOpening& o = d.opening;
    {
        const auto v = r.fields("random seed SEED draws DRAWS");
        // A hi of -1 becomes the largest uint64_t, so any seed is accepted.
        o.random.seed = r.number<uint64_t>(v[0], 0, -1, "the seed");
        // The draws are taken again one by one when the day is played: bounded.
        o.random.draws = r.number<uint64_t>(v[1], 0, kMaxDraws, "the number of draws");
    }
    {
        const auto v = r.fields("panels P P P P P P P P P P P P P P P P");
        uint32_t seen = 0;
        for (size_t i = 0; i < 16; ++i) {
            o.panel_slot[i] = r.number<uint8_t>(v[i], 0, 15, "the ingredient");
            // Each ingredient sets its bit. A duplicate leaves some other bit clear: two 3s and no
            // 7 leave bit 7 unset, and seen falls short of 0xffff.
            seen |= 1u << o.panel_slot[i];
        }
        if (seen != 0xffff) r.fail("the panels do not hold each of the 16 ingredients once");
    }
    {
        // Values a game can leave: the cook's sprite on the surface, a target one place off
        // the grid at most (a refused walk keeps it), 8 pixels a step, and no walk under way,
        // which every day's end and the start-up leave.
        const auto v = r.fields("walk x X y Y to COLUMN ROW step DX DY walking W");
        o.cook_x = r.number<int16_t>(v[0], 0, 635, "x");
        o.cook_y = r.number<int16_t>(v[1], 0, 395, "y");
        o.cook_target[0] = r.number<int16_t>(v[2], -1, 3, "the column");
        o.cook_target[1] = r.number<int16_t>(v[3], -1, 4, "the row");
        o.step_x = r.number<int16_t>(v[4], -8, 8, "the step");
        o.step_y = r.number<int16_t>(v[5], -8, 8, "the step");
        // Combined with the -8 to 8 range, only -8, 0 and 8 pass.
        if (o.step_x % 8 != 0 || o.step_y % 8 != 0) r.fail("a step is -8, 0 or 8 pixels");
        // The range 0 to 0 admits only 0.
        o.walking = r.number<int16_t>(v[6], 0, 0, "walking");
    }
    {
        const auto v = r.fields("kept frame F rush R book B");
        o.anim_frame = r.number<uint8_t>(v[0], 0, 3, "the frame");
        o.rush_hour = r.number<int16_t>(v[1], -1, 0, "the rush hour");
        o.book_index = r.number<uint8_t>(v[2], 0, kMenuItems - 1, "the book's page");
    }

    const uint32_t keys = r.number<uint32_t>(r.fields("keys N")[0], 0, kMaxKeys, "the number of keys");
    // keys is at most kMaxKeys, which bounds this reservation.
    d.keys.reserve(keys);
    while (d.keys.size() < keys) {
        const auto w = r.words("at", "at TICK KEY...");
        // The word count includes "at" and the tick, so a line holds 2 plus 1 to kKeysPerLine
        // words.
        if (w.size() < 2 || w.size() > 2 + kKeysPerLine)
            r.fail("expected \"at TICK KEY...\" with 1 to " + std::to_string(kKeysPerLine) + " keys");
        const uint16_t tick = r.number<uint16_t>(w[1], 0, kDayTicks - 1, "the tick");
        // Equal ticks are allowed so that one tick's keys can span several lines.
        if (!d.keys.empty() && tick < d.keys.back().tick) r.fail("the ticks go back");
        // Checked before the keys are pushed, so a line announcing too many keys fails without
        // growing the vector past the count.
        if (d.keys.size() + (w.size() - 2) > keys) r.fail("more keys than the " + std::to_string(keys) + " announced");
        for (size_t i = 2; i < w.size(); ++i) d.keys.push_back({tick, read_key(r, w[i])});
    }

    DayOutcome& e = d.outcome;
    {
        const auto v = r.fields("ticks T HOW");
        e.ticks = r.number<uint16_t>(v[0], 1, kDayTicks, "the ticks");
        if (v[1] == "abandoned")
            e.abandoned = true;
        else if (v[1] != "closed")
            r.fail("the day ends \"closed\" or \"abandoned\"");
        // The shop closes at 21:00 and no earlier; it can be abandoned any time before.
        if (!e.abandoned && e.ticks != kDayTicks)
            r.fail("a day closes at 21:00, after " + std::to_string(kDayTicks) + " ticks");
        // The last key's tick must be below the tick count, since the player hands over no key
        // once the day has finished.
        if (!d.keys.empty() && d.keys.back().tick >= e.ticks) r.fail("a key comes after the day's end");
    }
    e.takings = r.number<int32_t>(r.fields("takings N")[0], -kMaxTakings, kMaxTakings, "the takings");
    e.waste = r.number<int16_t>(r.fields("waste N")[0], 0, std::numeric_limits<int16_t>::max(), "the waste");
    e.net = r.number<int32_t>(r.fields("net N")[0], std::numeric_limits<int32_t>::min(),
                              std::numeric_limits<int32_t>::max(), "the net profit");
    // The net profit is recomputed from the takings and the waste, so figures that disagree with
    // each other fail.
    if (e.net != net_profit(e.takings, e.waste)) r.fail("the net profit is not the takings less " + std::to_string(kWasteCost) + " yen a waste");
    {
        const std::string want = "verdict " + verdict_text(e);
        // The whole line is compared, so the verdict must be exactly the text write_day would
        // write for these figures.
        if (r.next_line(want) != want) r.fail("expected \"" + want + "\", the verdict of these figures");
    }
    if (r.next_line("end") != "end") r.fail("expected \"end\"");
    // Anything after "end", even one more empty line, fails.
    r.at_end();
    return d;
}

}  // namespace mg
