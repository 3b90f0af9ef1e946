// What the system the game runs on gives it at start-up, besides the window: the
// converter that reads the data file's Shift-JIS text, and the files of the two Japanese
// faces. Each front-end fills it from its own system (iconv and fontconfig on Linux, the
// Windows code page and font folder, the browser's decoder and the fonts shipped with
// the page); the game itself knows none of them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mg {

// Decodes Shift-JIS text as Windows writes it (code page 932, the NEC and IBM extensions
// included) into `text`. Returns false, leaving `text` unspecified, when the bytes are
// not valid text in that code page.
using SjisDecoder = bool (*)(std::string_view bytes, std::u32string& text);

// A face's file: its path, or its bytes when they are not empty; `index` picks the face
// in a collection (.ttc).
struct FontFile {
    std::string path;
    int index = 0;
    std::vector<uint8_t> bytes;
};

struct Platform {
    SjisDecoder decode_sjis = nullptr;
    FontFile gothic;  // fixed-pitch: the surface and the order labels
    FontFile mincho;  // the title logo
};

}  // namespace mg
