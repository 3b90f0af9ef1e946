/*
 * Turns packed 0x00RRGGBB pixels, with an optional opacity per pixel, into the tightly packed byte
 * rows stb's PNG writer takes, and streams the encoded bytes straight into a binary file through
 * the append callback.
 */
#include "screen/png.h"

#include <fstream>
#include <vector>

#include "base/files.h"
#include "screen/stb.h"

namespace mg {

namespace {

void append(void* context, void* data, int size) {
    auto* out = static_cast<std::ofstream*>(context);
    out->write(static_cast<const char*>(data), size);
}

}  // namespace

bool write_png(const std::string& path, const Color* px, int w, int h, const uint8_t* alpha) {
    // Three bytes a pixel, red first, or four when opacity is given.
    const size_t n = alpha != nullptr ? 4 : 3;
    std::vector<uint8_t> bytes(size_t(w) * size_t(h) * n);
    for (size_t i = 0; i < size_t(w) * size_t(h); ++i) {
        uint8_t* p = &bytes[i * n];
        p[0] = uint8_t(red_of(px[i]));
        p[1] = uint8_t(green_of(px[i]));
        p[2] = uint8_t(blue_of(px[i]));
        if (alpha != nullptr) p[3] = alpha[i];
    }
    std::ofstream out(file_path(path), std::ios::binary);
    if (!out) return false;
    // Rows are w * n bytes with no padding between them.
    const bool ok = stbi_write_png_to_func(append, &out, w, h, int(n), bytes.data(), int(size_t(w) * n)) != 0;
    out.close();
    // Closing flushes the stream, so a failed write or flush shows up in fail().
    return ok && !out.fail();
}

}  // namespace mg
