#include "shell/datafile.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "base/codes.h"
#include "base/files.h"
#include "base/startup_error.h"

namespace mg {

const char32_t kWrongDataText[] = U"「モグリコ」用のデータファイルでは、ありませでした。";
const char32_t kWrongDataCaption[] = U"エラー";

namespace {

constexpr char32_t kMagic[] = U"-モグリコ-";
constexpr int kFieldCount = 1 + 2 * kIngredients + 1 + 3 * kMenuItems;  // 115
// A menu name scrolls behind three ideographic spaces through a marquee whose move
// counter is a byte, so its text can hold at most 254 characters.
constexpr size_t kMaxMenuName = 251;

// Splits the file into fields: a comma or a line break (CR LF, LF or CR) ends a field,
// blanks in front of a field are skipped, and a field in double quotes runs to the
// closing quote and may hold commas (whatever follows the closing quote up to the next
// separator is dropped).
class FieldReader {
public:
    explicit FieldReader(std::string_view bytes) : s_(bytes) {}

    // The next raw field, or false at the end of the file.
    bool next(std::string_view& field, int& line) {
        if (pos_ >= s_.size()) return false;
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
        line = line_;
        if (pos_ < s_.size() && s_[pos_] == '"') {
            const size_t start = ++pos_;
            while (pos_ < s_.size() && s_[pos_] != '"') {
                if (s_[pos_] == '\n') ++line_;
                ++pos_;
            }
            field = s_.substr(start, pos_ - start);
            while (pos_ < s_.size() && !separator(s_[pos_])) ++pos_;
        } else {
            const size_t start = pos_;
            while (pos_ < s_.size() && !separator(s_[pos_])) ++pos_;
            field = s_.substr(start, pos_ - start);
        }
        if (pos_ < s_.size()) {
            if (s_[pos_] == '\r') {
                ++pos_;
                if (pos_ < s_.size() && s_[pos_] == '\n') ++pos_;
                ++line_;
            } else if (s_[pos_] == '\n') {
                ++pos_;
                ++line_;
            } else {
                ++pos_;  // comma
            }
        }
        return true;
    }

private:
    static bool separator(char c) { return c == ',' || c == '\r' || c == '\n'; }

    std::string_view s_;
    size_t pos_ = 0;
    int line_ = 1;
};

struct Parser {
    FieldReader reader;
    const std::string& path;
    std::string name;  // as messages name the file
    SjisDecoder decode;
    int count = 0;  // fields read so far
    int line = 1;

    [[noreturn]] void fail(const std::string& what) {
        throw StartupError(StartupError::Malformed, path,
                           name + ", field " + std::to_string(count) + " (line " + std::to_string(line) + "): " + what);
    }

    std::string_view raw(const std::string& what) {
        std::string_view f;
        if (!reader.next(f, line))
            throw StartupError(StartupError::Malformed, path,
                               name + ": the file ends after " + std::to_string(count) + " of its " +
                                   std::to_string(kFieldCount) + " fields, before " + what);
        ++count;
        return f;
    }

    std::u32string text(const std::string& what) {
        std::u32string out;
        if (!decode(raw(what), out)) fail(what + " is not valid Shift-JIS text");
        return out;
    }

    // A decimal integer from 0 to 255: leading zeros and a sign are allowed ("0054", "+7",
    // "-0"), and so are blanks around it (the reader has skipped those in front).
    uint8_t number(const std::string& what) {
        std::string_view f = raw(what);
        while (!f.empty() && (f.back() == ' ' || f.back() == '\t')) f.remove_suffix(1);
        bool negative = false;
        if (!f.empty() && (f.front() == '+' || f.front() == '-')) {
            negative = f.front() == '-';
            f.remove_prefix(1);
        }
        // from_chars reads no sign into an unsigned number, so "+-5" is refused too.
        unsigned long v = 0;
        const auto [end, ec] = std::from_chars(f.data(), f.data() + f.size(), v);
        if (f.empty() || ec == std::errc::invalid_argument || end != f.data() + f.size() ||
            ec == std::errc::result_out_of_range || v > 255 || (negative && v != 0))
            fail(what + " is not a number from 0 to 255");
        return uint8_t(v);
    }
};

// A recipe names ingredients with the digits of a tray code: upper-case only.
bool tray_digit(char32_t c) { return is_hex_digit(c) && !(c >= U'a' && c <= U'f'); }

}  // namespace

GameData parse_data(std::string_view bytes, const std::string& path, SjisDecoder decode) {
    Parser p{FieldReader(bytes), path, "data file " + path, decode};
    GameData d;

    std::string_view magic_raw;
    int line = 1;
    std::u32string magic;
    if (!p.reader.next(magic_raw, line) || !decode(magic_raw, magic) || magic != kMagic)
        throw StartupError(StartupError::WrongDataFile, path, p.name + ": not a data file of this game");
    p.count = 1;

    for (int i = 0; i < kIngredients; ++i) {
        const std::string who = "ingredient " + std::to_string(i);
        d.ingredient[size_t(i)].name = p.text("the name of " + who);
        d.ingredient[size_t(i)].icon = p.number("the icon of " + who);
    }
    p.raw("the separator");
    for (int k = 0; k < kMenuItems; ++k) {
        const std::string who = "menu item " + std::to_string(k);
        MenuItem& m = d.menu[size_t(k)];
        m.name = p.text("the name of " + who);
        if (m.name.size() > kMaxMenuName)
            p.fail("the name of " + who + " is longer than " + std::to_string(kMaxMenuName) + " characters");
        m.recipe = p.text("the recipe of " + who);
        bool ok = m.recipe.size() == 4;
        for (char32_t c : m.recipe) ok = ok && (tray_digit(c) || c == U'Z');
        if (!ok) p.fail("the recipe of " + who + " is not four characters of 0-9, A-F and Z");
        // A tray code is always sorted, so a recipe out of order could never be served.
        if (!std::is_sorted(m.recipe.begin(), m.recipe.end()))
            p.fail("the recipe of " + who + " is not in ascending order with the Z at the end");
        m.parts = p.text("the parts of " + who);
        ok = !m.parts.empty() && m.parts.size() % 2 == 0;
        for (char32_t c : m.parts) ok = ok && is_hex_digit(c);
        if (!ok) p.fail("the parts of " + who + " are not pairs of hexadecimal digits");
    }
    return d;
}

GameData read_data_file(const std::string& path, SjisDecoder decode) {
    const std::string bytes = read_file(path, "data file");
    return parse_data(bytes, path, decode);
}

}  // namespace mg
