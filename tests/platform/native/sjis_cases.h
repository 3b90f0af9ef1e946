// Shift-JIS as the system decodes it, the same on every system the game runs on: what
// code page 932 gives for a byte sequence, or that it is no text. iconv's CP932 on Linux
// gives exactly this; the decoders of the other systems are held to the same table.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "base/platform.h"
#include "shell/form1.h"

namespace mg::test {

using namespace std::string_view_literals;

struct SjisCase {
    const char* what;
    std::string_view bytes;
    std::optional<std::u32string_view> text;  // nullopt: refused
};

inline const SjisCase kSjisCases[] = {
    {"nothing", ""sv, U""sv},
    {"ASCII, with the backslash and the tilde as they are", "A\\~z,\r\n"sv, U"A\\~z,\r\n"sv},
    {"control characters, NUL and DEL among them", "\x00\x1f\x7f"sv, U"\x00\x1f\x7f"sv},
    {"hiragana and a kanji", "\x82\xa0\x93\x58"sv, U"あ店"sv},
    {"the ideographic space and a full-width letter", "\x81\x40\x82\x60"sv, U"\u3000Ａ"sv},
    {"half-width katakana, first and last", "\xa1\xb1\xdd\xdf"sv, U"｡ｱﾝﾟ"sv},
    {"the full-width tilde, reverse solidus and minus, as Windows maps them", "\x81\x60\x81\x5f\x81\x7c"sv,
     U"～＼－"sv},
    {"the full-width cent, pound and not signs", "\x81\x91\x81\x92\x81\xca"sv, U"￠￡￢"sv},
    {"a trail byte of 0x80", "\x81\x80"sv, U"÷"sv},
    {"NEC special characters", "\x87\x40\x87\x82"sv, U"①№"sv},
    {"an NEC-selected IBM extension, last of its rows", "\xed\x40\xee\xfc"sv, U"纊＂"sv},
    {"an IBM extension, first and last", "\xfa\x40\xfc\x4b"sv, U"ⅰ黑"sv},
    {"one character in three places: JIS, NEC, IBM", "\x81\xe6\x87\x9a\xfa\x5b"sv, U"∵∵∵"sv},
    {"the user-defined area, first and last", "\xf0\x40\xf9\xfc"sv, U"\ue000\ue757"sv},
    {"a lead byte at the end", "abc\x82"sv, std::nullopt},
    {"a lead byte alone", "\x8e"sv, std::nullopt},
    {"a trail byte above the range", "\x82\xff"sv, std::nullopt},
    {"a trail byte below the range", "\x82\x20"sv, std::nullopt},
    {"DEL as a trail byte", "\x81\x7f"sv, std::nullopt},
    {"an unassigned cell in an assigned row", "\x81\xad"sv, std::nullopt},
    {"an unassigned row", "\x85\x40"sv, std::nullopt},
    {"past the last IBM extension", "\xfc\x4c"sv, std::nullopt},
    {"0x80 alone", "\x80"sv, std::nullopt},
    {"0xA0 alone", "a\xa0"sv, std::nullopt},
    {"0xFD alone", "\xfd"sv, std::nullopt},
    {"0xFE alone", "\xfe"sv, std::nullopt},
    {"0xFF alone, after a good character", "\x82\xa0\xff"sv, std::nullopt},
};

// Runs every case through a decoder.
inline void expect_decodes_as_cp932(SjisDecoder decode) {
    for (const SjisCase& c : kSjisCases) {
        std::u32string text = U"left over";
        const bool ok = decode(c.bytes, text);
        if (!c.text) {
            EXPECT_FALSE(ok) << c.what << " gave " << utf8(text);
        } else {
            EXPECT_TRUE(ok) << c.what;
            EXPECT_EQ(text, *c.text) << c.what << ": " << utf8(text);
        }
    }
}

}  // namespace mg::test
