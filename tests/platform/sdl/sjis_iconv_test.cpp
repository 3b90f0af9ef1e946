// The Shift-JIS converter: code page 932 as Windows writes it, the NEC and IBM extensions
// included, and a refusal for bytes that are not text in it.
#include <gtest/gtest.h>

#include <string>

#include "platform/sdl/native.h"
#include "shell/form1.h"

namespace mg {
namespace {

// Each case is decoded into a string that already holds text, and the expected result is the whole
// output. So decode_sjis must replace what was there, and empty input must leave it empty.
TEST(ShiftJis, DecodesCodePage932) {
    const struct {
        const char* what;
        std::string bytes;
        std::u32string text;
    } cases[] = {
        {"nothing", "", U""},
        {"ASCII, with the backslash and the tilde as they are", "A\\~z,\r\n", U"A\\~z,\r\n"},
        {"hiragana and a kanji", "\x82\xa0\x93\x58", U"あ店"},
        {"half-width katakana", "\xb1\xdd", U"ｱﾝ"},
        {"the full-width tilde and reverse solidus, as Windows maps them", "\x81\x60\x81\x5f", U"～＼"},
        {"NEC special characters", "\x87\x40\x87\x82", U"①№"},
        {"an NEC-selected IBM extension", "\xed\x40", U"纊"},
        {"an IBM extension", "\xfa\x40", U"ⅰ"},
    };
    for (const auto& c : cases) {
        std::u32string text = U"left over";
        EXPECT_TRUE(decode_sjis(c.bytes, text)) << c.what;
        // On a mismatch the decoded text is printed as UTF-8 beside the case's label.
        EXPECT_EQ(text, c.text) << c.what << ": " << utf8(text);
    }
}

// Each case is one way a byte sequence breaks: a lead byte cut off at the end, a trail byte out of
// range, and single bytes that are neither text nor a lead byte.
TEST(ShiftJis, RefusesBytesThatAreNotText) {
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a lead byte at the end", "abc\x82"},
        {"a lead byte with a trail byte out of range", "\x82\xff"},
        {"a byte that starts nothing", "\xa0"},
        {"another", "\x80"},
        {"a byte past the last lead byte", "\xfd"},
    };
    for (const auto& c : cases) {
        std::u32string text;
        EXPECT_FALSE(decode_sjis(c.bytes, text)) << c.what << " gave " << utf8(text);
    }
}

}  // namespace
}  // namespace mg
