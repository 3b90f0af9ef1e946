/*
 * Formats numbers as the screens print them and converts game texts between UTF-8 and UTF-32.
 * splus pads and cuts texts, often those from str, to a fixed width. u32 decodes byte by byte,
 * putting U+FFFD for each byte it cannot place. utf8 encodes each character by its range.
 */
#include "base/text.h"

#include <algorithm>
#include <string>

namespace mg {

std::u32string splus(std::u32string_view X, std::u32string_view Y, int32_t Z) {
    // A width of zero or less gives the empty text. Otherwise Z - 1 fill characters plus Y's rest
    // always reach at least Z - 1 characters: X "*", Y " 12", Z 5 gives "****12", cut to its last
    // five, "***12".
    if (Z <= 0) return {};
    const char32_t fill = X.empty() ? U' ' : X.front();
    std::u32string t(size_t(Z - 1), fill);
    const size_t first = Y.find_first_not_of(U' ');
    if (first != std::u32string_view::npos) t.append(Y.substr(first));
    return t.substr(t.size() - std::min(t.size(), size_t(Z)));
}

std::u32string dec(int32_t n) {
    const std::string s = std::to_string(n);
    return std::u32string(s.begin(), s.end());
}

// A non-negative number takes a blank where a minus sign would stand.
std::u32string str(int32_t n) { return n < 0 ? dec(n) : U" " + dec(n); }

std::u32string u32(std::string_view s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        size_t n;
        if (c < 0x80) { cp = c; n = 1; }
        else if ((c >> 5) == 6) { cp = c & 0x1F; n = 2; }
        else if ((c >> 4) == 14) { cp = c & 0x0F; n = 3; }
        else if ((c >> 3) == 30) { cp = c & 0x07; n = 4; }
        else { out.push_back(U'\uFFFD'); ++i; continue; }
        // A sequence cut off by the end of the input gives one U+FFFD and ends decoding.
        if (i + n > s.size()) { out.push_back(U'\uFFFD'); break; }
        bool ok = true;
        for (size_t k = 1; k < n; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2) { ok = false; break; }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Only the lead byte is skipped, so each continuation byte after it gives its own U+FFFD.
        if (!ok) { out.push_back(U'\uFFFD'); ++i; continue; }
        out.push_back(cp);
        i += n;
    }
    return out;
}

std::string utf8(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (c >> 18)));
            out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

}  // namespace mg
