#include "screen/sheet.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <memory>

#include "base/files.h"
#include "base/startup_error.h"
#include "screen/stb.h"

namespace mg {

namespace {

// Sheets larger than this on either side are refused before they are decoded, so a
// corrupt header cannot make the loader allocate gigabytes.
constexpr int64_t kMaxSide = STBI_MAX_DIMENSIONS;

[[noreturn]] void fail(const std::string& name, const std::string& problem) {
    throw StartupError(StartupError::Malformed, name, "sprite sheet " + name + ": " + problem);
}

[[noreturn]] void unreadable(const std::string& name, const std::string& why) {
    fail(name, "not a readable bitmap (" + why + ")");
}

uint32_t le16(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }

uint32_t le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// What the headers say about the pixels, read before anything is decoded.
struct BmpLayout {
    uint32_t header = 0;       // the info header's size: 12 for the old OS/2 kind
    int64_t w = 0, h = 0;      // a negative height is a top-down picture
    uint32_t bpp = 0;          // bits per pixel
    uint32_t compression = 0;  // 0 none, 1 and 2 run-length, 3 bit fields
    uint32_t offset = 0;       // where the pixels start in the file
};

// stb_image reads past the end of its data as zeros, and takes a palette index past the
// palette from memory it never filled: a short file or a stray index would decode to a
// picture with black or random holes. These checks refuse such pictures before decoding;
// what the decoder always refuses (run-length compression, odd depths) is left to it.
void check_pixels(const unsigned char* b, size_t size, const BmpLayout& bmp, const std::string& name) {
    if (bmp.compression == 1 || bmp.compression == 2) return;  // run-length
    // The decoder reads the field as a signed number and takes a "negative" one for no
    // compression at all.
    if (bmp.compression != 0 && bmp.compression != 3)
        unreadable(name, "unsupported compression " + std::to_string(bmp.compression));
    if (bmp.bpp != 1 && bmp.bpp != 4 && bmp.bpp != 8 && bmp.bpp != 16 && bmp.bpp != 24 && bmp.bpp != 32) return;
    // Every row is padded to a multiple of four bytes.
    const uint64_t stride = (uint64_t(bmp.w) * bmp.bpp + 31) / 32 * 4;
    const uint64_t rows = uint64_t(bmp.h < 0 ? -bmp.h : bmp.h);
    if (uint64_t(bmp.offset) + stride * rows > size) unreadable(name, "the file ends before the last row of pixels");
    if (bmp.bpp > 8) return;
    // The decoder counts the old OS/2 palette (three bytes an entry) four entries short,
    // so the last four colours would come from memory it never filled.
    if (bmp.header == 12) unreadable(name, "palette pictures in the old OS/2 format are not supported");
    // The palette fills the bytes between the headers and the pixels, four bytes an
    // entry: that is how the decoder counts it. It refuses none or over 256 entries, but
    // takes pixels that start inside the headers for a palette of no entries at all.
    const int64_t entries = (int64_t(bmp.offset) - 14 - int64_t(bmp.header)) / 4;
    if (entries < 1 || entries > 256) unreadable(name, "no palette of 1 to 256 colours before the pixels");
    const uint32_t per_byte = 8 / bmp.bpp;
    const uint32_t mask = (1u << bmp.bpp) - 1;
    for (uint64_t y = 0; y < rows; ++y) {
        const unsigned char* row = b + bmp.offset + y * stride;
        for (uint64_t x = 0; x < uint64_t(bmp.w); ++x) {
            // The leftmost pixel sits in the high bits of its byte.
            const uint32_t shift = 8 - bmp.bpp * uint32_t(x % per_byte + 1);
            if (((row[x / per_byte] >> shift) & mask) >= entries)
                unreadable(name, "a pixel's colour lies outside the palette");
        }
    }
}

}  // namespace

Sheet decode_sheet(const void* data, size_t size, const std::string& name) {
    const auto* b = static_cast<const unsigned char*>(data);
    if (size < 26 || b[0] != 'B' || b[1] != 'M') fail(name, "not a BMP picture");
    // The header's size tells its kind: 12 bytes for the old core header with 16-bit
    // sides, 40 or more for the info headers with 32-bit sides (a negative height is a
    // top-down picture). The size is unsigned: a huge one is still an info header.
    BmpLayout bmp;
    bmp.offset = le32(b + 10);
    bmp.header = le32(b + 14);
    if (bmp.header == 12) {
        bmp.w = le16(b + 18);
        bmp.h = le16(b + 20);
        bmp.bpp = le16(b + 24);
    } else if (bmp.header >= 40) {
        bmp.w = int32_t(le32(b + 18));
        bmp.h = int32_t(le32(b + 22));
    } else {
        fail(name, "unsupported BMP header of " + std::to_string(bmp.header) + " bytes");
    }
    if (bmp.w <= 0 || bmp.h == 0 || bmp.w > kMaxSide || bmp.h > kMaxSide || bmp.h < -kMaxSide)
        fail(name, "unsupported picture size " + std::to_string(bmp.w) + " x " + std::to_string(bmp.h));
    // The info headers the decoder knows: 40 bytes, and 56, 108 and 124 with colour masks
    // and colour spaces. The checks below read the file as it does.
    if (bmp.header != 12 && bmp.header != 40 && bmp.header != 56 && bmp.header != 108 && bmp.header != 124)
        fail(name, "unsupported BMP header of " + std::to_string(bmp.header) + " bytes");
    if (bmp.header >= 40) {
        if (size < 34) unreadable(name, "the file ends inside its header");
        bmp.bpp = le16(b + 28);
        bmp.compression = le32(b + 30);
    }
    check_pixels(b, size, bmp, name);

    // Decoded to three bytes a pixel, red first; an alpha channel is dropped.
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(b, int(std::min<size_t>(size, INT_MAX)), &w, &h, &channels, 3);
    if (pixels == nullptr) {
        const char* why = stbi_failure_reason();
        unreadable(name, why != nullptr ? why : "the decoder gave no reason");
    }
    const std::unique_ptr<stbi_uc, void (*)(void*)> owner(pixels, stbi_image_free);
    Sheet sheet;
    sheet.w = w;
    sheet.h = h;
    sheet.px.resize(size_t(w) * size_t(h));
    for (size_t i = 0; i < sheet.px.size(); ++i) sheet.px[i] = rgb(pixels[3 * i], pixels[3 * i + 1], pixels[3 * i + 2]);
    return sheet;
}

Sheet load_sheet(const std::string& path) {
    const std::string bytes = read_file(path, "sprite sheet");
    return decode_sheet(bytes.data(), bytes.size(), path);
}

void require_cell(const Sheet& sheet, const std::string& name, int x, int y, int w, int h,
                  const std::string& what) {
    if (x + w <= sheet.w && y + h <= sheet.h) return;
    fail(name, std::to_string(sheet.w) + " x " + std::to_string(sheet.h) + " pixels is too small: " + what +
                   " needs the pixels from (" + std::to_string(x) + ", " + std::to_string(y) + ") to (" +
                   std::to_string(x + w - 1) + ", " + std::to_string(y + h - 1) + ")");
}

bool save_sheet_bmp(const Sheet& sheet, const std::string& path) {
    std::vector<stbi_uc> pixels(sheet.px.size() * 3);
    for (size_t i = 0; i < sheet.px.size(); ++i) {
        pixels[3 * i] = stbi_uc(red_of(sheet.px[i]));
        pixels[3 * i + 1] = stbi_uc(green_of(sheet.px[i]));
        pixels[3 * i + 2] = stbi_uc(blue_of(sheet.px[i]));
    }
    std::string bytes;
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
    };
    if (stbi_write_bmp_to_func(append, &bytes, sheet.w, sheet.h, 3, pixels.data()) == 0 || bytes.size() < 54)
        return false;
    // The writer leaves the size of the pixel data in the info header at 0, which the
    // format allows for uncompressed pictures; most writers fill it in, and so do we, so
    // the shipped sheets stay the bytes they were.
    const uint32_t pixel_bytes = uint32_t(bytes.size() - 54);
    for (int i = 0; i < 4; ++i) bytes[size_t(34 + i)] = char(pixel_bytes >> (8 * i));
    std::ofstream out(file_path(path), std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    return !out.fail();
}

}  // namespace mg
