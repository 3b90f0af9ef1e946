// Shift-JIS through Windows' own code page 932 (named, not the user's code page, which
// follows the locale). MultiByteToWideChar refuses what is no text in it, except five
// single bytes that Windows maps to U+0080 and to private-use code points: 0x80, 0xA0
// and 0xFD to 0xFF. iconv's CP932 refuses those too, and so does this, so that a data
// file reads the same, or is refused the same, on Windows and on Linux.
#include <windows.h>

#include <climits>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/native/native.h"

namespace mg {

namespace {

constexpr UINT kCodePage = 932;

bool is_lone_byte_without_character(uint8_t b) { return b == 0x80 || b == 0xA0 || b >= 0xFD; }

}  // namespace

bool decode_sjis(std::string_view in, std::u32string& out) {
    out.clear();
    if (in.empty()) return true;
    if (in.size() > size_t(INT_MAX)) return false;
    for (size_t i = 0; i < in.size(); ++i) {
        const auto b = uint8_t(in[i]);
        if (IsDBCSLeadByteEx(kCodePage, b)) ++i;  // its trail byte is Windows' to judge
        else if (is_lone_byte_without_character(b)) return false;
    }
    const int n = MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, in.data(), int(in.size()), nullptr, 0);
    if (n <= 0) return false;
    std::wstring wide(size_t(n), L'\0');
    if (MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, in.data(), int(in.size()), wide.data(), n) != n)
        return false;
    // Every character of code page 932 lies in the Basic Multilingual Plane: one UTF-16
    // unit each, never a surrogate pair.
    out.assign(wide.begin(), wide.end());
    return true;
}

}  // namespace mg
