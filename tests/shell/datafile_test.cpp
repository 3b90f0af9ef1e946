// The data-file reader: Shift-JIS fields separated by commas or line breaks, the magic
// text first, 115 fields, and clear failures for files of the wrong kind or shape, for
// files that cannot be read and for every input of the fuzzing corpus. The text is
// decoded with the system's Shift-JIS converter (moguriko_native).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "base/startup_error.h"
#include "platform/native/native.h"
#include "shell/datafile.h"
#include "shell/form1.h"
#include "support/sjis.h"
#include "support/support.h"

namespace mg {
namespace {

namespace fs = std::filesystem;

using test::sjis;
using test::slurp;

// Tests parse_data on Shift-JIS text built from good_fields: 16 ingredient records of name and
// icon, one separator field, and 27 menu records of name, recipe and parts, which with the magic
// line make the 115 fields the reader needs. Each test spoils one copy of those fields and turns
// it into file bytes with one_record_per_line. It then checks either the decoded values, or the
// StartupError kind and message that failure_of catches. The last tests feed every fuzzing input
// to the reader and check the wording of the wrong-file box.
struct Fields {
    // Each entry becomes one CRLF-ended line, and a test may overwrite an entry with any text,
    // including extra or missing fields.
    std::vector<std::string> ingredient_lines;  // "name,icon"
    std::vector<std::string> menu_lines;        // "name,recipe,parts"
};

// Icons run from 54 to 69, so ingredient 15 has icon 69.
Fields good_fields() {
    Fields f;
    for (int i = 0; i < 16; ++i)
        f.ingredient_lines.push_back("具材" + std::to_string(i) + "," + std::to_string(54 + i));
    // Recipes are "0", the hex digit of k % 16 and "ZZ": menu item 26 gives 26 % 16 = 10, the
    // digit A, so "0AZZ".
    for (int k = 0; k < 27; ++k)
        f.menu_lines.push_back("品物" + std::to_string(k) + ",0" + std::string(1, "0123456789ABCDEF"[k % 16]) +
                               "ZZ,0a1b");
    return f;
}

// The text is built in UTF-8 and converted to Shift-JIS only at the end, so a magic passed here is
// converted too; the separator line "----" counts as one field.
std::string one_record_per_line(const Fields& f, const std::string& magic = "-モグリコ-") {
    std::string s = magic + "\r\n";
    for (const auto& l : f.ingredient_lines) s += l + "\r\n";
    s += "----\r\n";
    for (const auto& l : f.menu_lines) s += l + "\r\n";
    return sjis(s);
}

// The reader is given the data file's name so that its messages can name it; the kind returned
// after ADD_FAILURE only completes the function, since the test has already failed.
StartupError::Kind failure_of(const std::string& bytes, std::string* message = nullptr) {
    try {
        parse_data(bytes, "mg-im.dat", mg::decode_sjis);
    } catch (const StartupError& e) {
        if (message != nullptr) *message = e.what();
        return e.kind;
    }
    ADD_FAILURE() << "the file was accepted";
    return StartupError::NoProgramDir;  // no kind the reader gives
}

TEST(DataFile, ReadsTheNaturalLayout) {
    const GameData d = parse_data(one_record_per_line(good_fields()), "t", mg::decode_sjis);
    EXPECT_EQ(d.ingredient[0].name, U"具材0");
    EXPECT_EQ(d.ingredient[15].name, U"具材15");
    EXPECT_EQ(d.ingredient[15].icon, 69);
    EXPECT_EQ(d.menu[26].name, U"品物26");
    EXPECT_EQ(d.menu[26].recipe, U"0AZZ");
    EXPECT_EQ(d.menu[26].parts, U"0a1b");
}

TEST(DataFile, OneFieldPerLineReadsTheSame) {
    const Fields f = good_fields();
    std::string s = one_record_per_line(f);
    // Every comma becomes a line break, so each field sits on a line of its own; the result must
    // match the record layout field for field.
    for (size_t p; (p = s.find(',')) != std::string::npos;) s.replace(p, 1, "\n");
    const GameData by_field = parse_data(s, "t", mg::decode_sjis);
    const GameData by_record = parse_data(one_record_per_line(f), "t", mg::decode_sjis);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(by_field.ingredient[size_t(i)].name, by_record.ingredient[size_t(i)].name);
        EXPECT_EQ(by_field.ingredient[size_t(i)].icon, by_record.ingredient[size_t(i)].icon);
    }
    for (int k = 0; k < 27; ++k) {
        EXPECT_EQ(by_field.menu[size_t(k)].name, by_record.menu[size_t(k)].name);
        EXPECT_EQ(by_field.menu[size_t(k)].recipe, by_record.menu[size_t(k)].recipe);
        EXPECT_EQ(by_field.menu[size_t(k)].parts, by_record.menu[size_t(k)].parts);
    }
}

TEST(DataFile, QuotesBlanksSeparatorAndTrailingLines) {
    Fields f = good_fields();
    // Quotes keep a comma inside a name, and blanks outside the quotes are dropped, as the
    // expectations below check.
    f.ingredient_lines[3] = "  \"ソース, 赤\",  7";
    f.menu_lines[0] = "\"ハンバーガー, 大\",\"33ZZ\",   \"0A1b\"";
    std::string bytes = one_record_per_line(f);
    // The separator's text is not checked, and the lines appended after the 115th field are
    // ignored.
    bytes.replace(bytes.find("----"), 4, sjis("何でも良い"));
    bytes += sjis("余計な行,1,2\r\nもう一行\r\n");
    const GameData d = parse_data(bytes, "t", mg::decode_sjis);
    EXPECT_EQ(d.ingredient[3].name, U"ソース, 赤");
    EXPECT_EQ(d.ingredient[3].icon, 7);
    EXPECT_EQ(d.menu[0].name, U"ハンバーガー, 大");
    EXPECT_EQ(d.menu[0].recipe, U"33ZZ");
    EXPECT_EQ(d.menu[0].parts, U"0A1b");
    EXPECT_EQ(d.menu[1].name, U"品物1");
}

TEST(DataFile, BackslashStaysABackslash) {
    Fields f = good_fields();
    // The backslash must come back from the reader as U+005C.
    f.ingredient_lines[0] = "\\50セット,1";
    EXPECT_EQ(parse_data(one_record_per_line(f), "t", mg::decode_sjis).ingredient[0].name, U"\\50セット");
}

TEST(DataFile, IconsAreDecimalIntegersWithAnySpelling) {
    const struct {
        const char* field;
        int icon;
    } cases[] = {{"0054", 54}, {"+7", 7}, {"054 ", 54}, {"  9\t", 9}, {"-0", 0}, {"000000255", 255}, {"0", 0}};
    for (const auto& c : cases) {
        Fields f = good_fields();
        f.ingredient_lines[2] = std::string("具,") + c.field;
        EXPECT_EQ(parse_data(one_record_per_line(f), "t", mg::decode_sjis).ingredient[2].icon, c.icon) << c.field;
    }
}

TEST(DataFile, WrongMagicIsAFileOfTheWrongKind) {
    const Fields f = good_fields();
    EXPECT_EQ(failure_of(one_record_per_line(f, "-モグリコ")), StartupError::WrongDataFile);
    EXPECT_EQ(failure_of(one_record_per_line(f, "-モグリゴ-")), StartupError::WrongDataFile);
    EXPECT_EQ(failure_of(""), StartupError::WrongDataFile);
    // The right text in another encoding.
    std::string utf8_file = "-モグリコ-\r\n" + one_record_per_line(f).substr(sjis("-モグリコ-\r\n").size());
    EXPECT_EQ(failure_of(utf8_file), StartupError::WrongDataFile);
}

TEST(DataFile, MalformedFieldsAreFatalAndNamed) {
    struct Case {
        const char* what;
        std::function<void(Fields&)> spoil;
        const char* message_part;
    } cases[] = {
        {"icon out of range", [](Fields& f) { f.ingredient_lines[2] = "具,256"; }, "icon of ingredient 2"},
        {"icon not a number", [](Fields& f) { f.ingredient_lines[2] = "具,1x"; }, "icon of ingredient 2"},
        {"icon negative", [](Fields& f) { f.ingredient_lines[2] = "具,-1"; }, "icon of ingredient 2"},
        {"icon empty", [](Fields& f) { f.ingredient_lines[2] = "具,"; }, "icon of ingredient 2"},
        {"icon a sign alone", [](Fields& f) { f.ingredient_lines[2] = "具,+"; }, "icon of ingredient 2"},
        {"icon two signs", [](Fields& f) { f.ingredient_lines[2] = "具,+-5"; }, "icon of ingredient 2"},
        {"icon blank inside", [](Fields& f) { f.ingredient_lines[2] = "具,5 4"; }, "icon of ingredient 2"},
        {"icon hexadecimal", [](Fields& f) { f.ingredient_lines[2] = "具,0x10"; }, "icon of ingredient 2"},
        {"icon far out of range", [](Fields& f) { f.ingredient_lines[2] = "具,99999999999999999999"; },
         "icon of ingredient 2"},
        {"recipe too short", [](Fields& f) { f.menu_lines[5] = "品,12Z,0a"; }, "recipe of menu item 5"},
        {"recipe lower case", [](Fields& f) { f.menu_lines[5] = "品,1aZZ,0a"; }, "recipe of menu item 5"},
        {"recipe other letter", [](Fields& f) { f.menu_lines[5] = "品,1GZZ,0a"; }, "recipe of menu item 5"},
        {"recipe out of order", [](Fields& f) { f.menu_lines[5] = "品,21ZZ,0a"; }, "recipe of menu item 5"},
        {"recipe Z in the middle", [](Fields& f) { f.menu_lines[5] = "品,1Z2Z,0a"; }, "recipe of menu item 5"},
        {"parts empty", [](Fields& f) { f.menu_lines[6] = "品,1ZZZ,"; }, "parts of menu item 6"},
        {"parts odd", [](Fields& f) { f.menu_lines[6] = "品,1ZZZ,0a1"; }, "parts of menu item 6"},
        {"parts not hex", [](Fields& f) { f.menu_lines[6] = "品,1ZZZ,0g"; }, "parts of menu item 6"},
        {"name too long", [](Fields& f) { f.menu_lines[7] = std::string(252, 'x') + ",1ZZZ,00"; }, "name of menu item 7"},
    };
    // Between them the cases fix the rules: icons are decimal 0 to 255; a recipe is four
    // upper-case hex digits in non-descending order padded with trailing Z ("33ZZ" passes, "21ZZ"
    // fails); parts are a non-empty, even count of hex digits in either case; a name has at most
    // 251 characters.
    for (const Case& c : cases) {
        Fields f = good_fields();
        c.spoil(f);
        std::string message;
        EXPECT_EQ(failure_of(one_record_per_line(f), &message), StartupError::Malformed) << c.what;
        // Items are counted from 0, so menu_lines[5] is reported as "menu item 5"; the message
        // must also give a line.
        EXPECT_NE(message.find(c.message_part), std::string::npos) << c.what << ": " << message;
        EXPECT_NE(message.find("line"), std::string::npos) << c.what << ": " << message;
    }
    // The longest name that still fits the marquee is accepted.
    Fields f = good_fields();
    // 251 ASCII characters stay 251 characters after decoding: the longest name accepted.
    f.menu_lines[7] = std::string(251, 'x') + ",1ZZZ,00";
    EXPECT_EQ(parse_data(one_record_per_line(f), "t", mg::decode_sjis).menu[7].name.size(), 251u);
}

TEST(DataFile, AFileOneFieldShortIsFatal) {
    Fields f = good_fields();
    // Dropping the last field leaves 1 + 16 × 2 + 1 + 27 × 3 − 1 = 114 of the 115 fields.
    f.menu_lines.back() = "品物26,0AZZ";  // no parts
    std::string message;
    EXPECT_EQ(failure_of(one_record_per_line(f), &message), StartupError::Malformed);
    EXPECT_NE(message.find("114 of its 115"), std::string::npos) << message;
}

TEST(DataFile, InvalidShiftJisInAFieldIsFatal) {
    std::string bytes = one_record_per_line(good_fields());
    const std::string name = sjis("具材4");
    // The bytes of ingredient 4's name are swapped for a sequence the converter refuses, and the
    // failure must name that field.
    bytes.replace(bytes.find(name), name.size(), "\x82\xFF\x81");
    std::string message;
    EXPECT_EQ(failure_of(bytes, &message), StartupError::Malformed);
    EXPECT_NE(message.find("name of ingredient 4"), std::string::npos) << message;
}

// Every input of the fuzzing corpus, and every regression fuzzing found, is read or
// refused with a StartupError: a crash or any other exception fails the whole run.
TEST(DataFile, FuzzingInputsAreReadOrRefused) {
    const fs::path fuzz = fs::path(MG_SOURCE_DIR) / "fuzz";
    int files = 0;
    for (const char* where : {"corpus", "regressions"}) {
        // A kind with no regression yet has no directory in a fresh clone.
        if (!fs::is_directory(fuzz / where / "datafile")) continue;
        // Every file in the directory is parsed, and only a StartupError may come out of it; any
        // other exception ends the test.
        for (const auto& e : fs::directory_iterator(fuzz / where / "datafile")) {
            try {
                parse_data(slurp(e.path()), "t", mg::decode_sjis);
            } catch (const StartupError&) {
            }
            ++files;
        }
    }
    // At least ten inputs must have been read, so an empty or absent corpus cannot pass unnoticed.
    EXPECT_GE(files, 10);
    EXPECT_NO_THROW(parse_data(slurp(fuzz / "corpus/datafile/valid.dat"), "t", mg::decode_sjis));
}

TEST(DataFile, WrongDataBoxText) {
    EXPECT_EQ(std::u32string(kWrongDataText), U"「モグリコ」用のデータファイルでは、ありませでした。");
    EXPECT_EQ(std::u32string(kWrongDataCaption), U"エラー");
}

}  // namespace
}  // namespace mg
