/*
 * Encodes UTF-8 as Shift-JIS by inverting the platform's decoder. On first use it builds a map
 * from each decodable character to its byte sequence. Each input character is then looked up in
 * that map.
 */
#include "support/sjis.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/native/native.h"
#include "shell/form1.h"

namespace mg::test {

std::string sjis(std::string_view utf8_text) {
    // A byte that decodes alone to one character is taken as that character. Every other lead byte
    // is paired with each trail byte from 0x40 up to 0xFF.
    static const std::map<char32_t, std::string> encoding = [] {
        std::map<char32_t, std::string> e;
        std::u32string text;
        for (int lead = 0; lead < 256; ++lead) {
            const std::string one(1, char(lead));
            if (decode_sjis(one, text)) {
                if (text.size() == 1) e.emplace(text[0], one);
                continue;
            }
            for (int trail = 0x40; trail < 256; ++trail) {
                const std::string two{char(lead), char(trail)};
                // emplace keeps the first entry, so the lowest lead and trail pair wins when
                // several decode alike.
                if (decode_sjis(two, text) && text.size() == 1) e.emplace(text[0], two);  // the first stays
            }
        }
        return e;
    }();
    std::string out;
    for (char32_t c : u32(utf8_text)) {
        const auto it = encoding.find(c);
        if (it == encoding.end()) {
            // A character with no encoding fails the test but is skipped, so the rest of the text
            // still comes out.
            ADD_FAILURE() << "U+" << std::hex << uint32_t(c) << " has no Shift-JIS";
            continue;
        }
        out += it->second;
    }
    return out;
}

}  // namespace mg::test
