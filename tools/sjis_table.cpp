// sjis_table: what the desktop's Shift-JIS decoder makes of every sequence of one and of
// two bytes, one line each: the bytes in hex, then the code points it decodes them to,
// or "-" when it refuses them.
//
//   00 0000
//   8140 3000
//   80 -
//
// The browser's end-to-end tests hold the page's decoder against this table.
#include <cstdio>
#include <string>

#include "platform/native/native.h"

namespace {

void line(const std::string& bytes) {
    for (unsigned char b : bytes) std::printf("%02X", b);
    std::u32string text;
    if (!mg::decode_sjis(bytes, text)) {
        std::printf(" -\n");
        return;
    }
    for (char32_t c : text) std::printf(" %04X", unsigned(c));
    std::printf("\n");
}

}  // namespace

int main() {
    for (int a = 0; a < 256; ++a) line(std::string(1, char(a)));
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) line(std::string{char(a), char(b)});
    return 0;
}
