// The sheet loader: which kinds of BMP decode and that each gives the right pixels;
// files that are missing, unreadable, of the wrong kind or shape, every input of the
// fuzzing corpus and every input that once broke the loader are refused with a
// StartupError that names the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/startup_error.h"
#include "screen/sheet.h"
#include "support/support.h"

namespace mg {
namespace {

namespace fs = std::filesystem;
using test::slurp;

const fs::path kFuzz = fs::path(MG_SOURCE_DIR) / "fuzz";

// The outcome of decoding bytes: "" when accepted, else the refusal's message.
std::string sheet_outcome(const std::string& bytes, Sheet* out = nullptr) {
    try {
        Sheet s = decode_sheet(bytes.data(), bytes.size(), "t");
        EXPECT_EQ(s.px.size(), size_t(s.w) * size_t(s.h));
        if (out != nullptr) *out = std::move(s);
    } catch (const StartupError& e) {
        return e.what();
    }
    return "";
}

Sheet decode_file(const std::string& name) {
    Sheet s;
    const std::string why = sheet_outcome(slurp(kFuzz / "corpus/sheet" / name), &s);
    EXPECT_EQ(why, "") << name;
    return s;
}

// Every seed and every regression input ends in a sheet or a StartupError (anything
// else, a crash or another exception, fails the whole run); a regression input must
// meet the refusal that fixed it, so a loader that takes the old path again fails here.
TEST(Sheet, FuzzingInputsAreDecodedOrRefused) {
    struct Expect {
        const char* file;
        const char* refusal;  // part of the message
    };
    const Expect regressions[] = {
        // A header size above 2^31 once slipped past the size check as a negative
        // number, and the decoder asked for a 97-petabyte picture.
        {"huge_header_size.bmp", "unsupported picture size"},
        // stb_image takes a colour index past the palette from memory it never filled.
        {"palette_index_past_palette.bmp", "not a readable bitmap (a pixel's colour lies outside the palette)"},
        // ... and counts the palette of the old OS/2 format four entries short.
        {"os2_palette.bmp", "palette pictures in the old OS/2 format are not supported"},
        // Found by the fuzzer: it reads the compression as a signed number and takes a
        // "negative" one for none, and pixels that start inside the headers for a
        // palette of no entries; either way every colour came from that memory.
        {"negative_compression.bmp", "not a readable bitmap (unsupported compression 3741384448)"},
        {"pixels_inside_headers.bmp", "not a readable bitmap (no palette of 1 to 256 colours before the pixels)"},
    };
    for (const Expect& r : regressions) {
        const std::string bytes = slurp(kFuzz / "regressions/sheet" / r.file);
        ASSERT_FALSE(bytes.empty()) << r.file;
        const std::string why = sheet_outcome(bytes);
        EXPECT_NE(why.find(r.refusal), std::string::npos) << r.file << ": " << why;
    }

    int files = 0;
    for (const char* where : {"corpus", "regressions"}) {
        if (!fs::is_directory(kFuzz / where / "sheet")) continue;
        for (const auto& e : fs::directory_iterator(kFuzz / where / "sheet")) {
            sheet_outcome(slurp(e.path()));
            ++files;
        }
    }
    EXPECT_GE(files, 10);
}

// A BMP header in memory: file header and a 40-byte info header, no pixels.
std::string bmp_header(int32_t w, int32_t h, uint16_t bpp, uint32_t header_size = 40) {
    std::string b(54, '\0');
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + size_t(i)] = char(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, 54);
    put32(10, 54);
    put32(14, header_size);
    put32(18, uint32_t(w));
    put32(22, uint32_t(h));
    b[26] = 1;
    b[28] = char(bpp);
    return b;
}

TEST(Sheet, PicturesOfTheWrongShapeAreRefusedByName) {
    const std::string rgb24 = slurp(kFuzz / "corpus/sheet/rgb24.bmp");
    const struct {
        const char* what;
        std::string bytes;
        const char* refusal;
    } cases[] = {
        {"empty file", "", "not a BMP picture"},
        {"a PNG", "\x89PNG\r\n\x1a\n" + std::string(40, '\0'), "not a BMP picture"},
        {"header cut short", rgb24.substr(0, 30), "not a readable bitmap (the file ends inside its header)"},
        // stb_image would read the missing pixels as black.
        {"headers only", rgb24.substr(0, 54), "not a readable bitmap (the file ends before the last row of pixels)"},
        {"pixels cut short", rgb24.substr(0, rgb24.size() - 1), "the file ends before the last row of pixels"},
        {"zero width", bmp_header(0, 32, 24), "unsupported picture size 0 x 32"},
        {"zero height", bmp_header(32, 0, 24), "unsupported picture size 32 x 0"},
        {"gigantic", bmp_header(100000, 100000, 24), "unsupported picture size 100000 x 100000"},
        {"gigantic top-down", bmp_header(64, -100000, 24), "unsupported picture size"},
        {"header size of 20", bmp_header(64, 64, 24, 20), "unsupported BMP header"},
        {"the 64-byte OS/2 header", bmp_header(64, 64, 24, 64), "unsupported BMP header of 64 bytes"},
    };
    for (const auto& c : cases) {
        const std::string why = sheet_outcome(c.bytes);
        EXPECT_NE(why.find(c.refusal), std::string::npos) << c.what << ": " << why;
        EXPECT_NE(why.find("sprite sheet t"), std::string::npos) << c.what << ": the message names the file";
    }
}

// Which kinds of BMP the loader takes, one seed picture of each. stb_image decodes no
// run-length compressed picture (SDL, the loader before it, decoded those too).
TEST(Sheet, EachKindOfBmpDecodesOrIsRefused) {
    const std::map<std::string, std::string> kinds = {
        {"rgb24.bmp", ""},      {"topdown24.bmp", ""}, {"os2.bmp", ""},   {"argb32.bmp", ""},
        {"rgb565.bmp", ""},     {"pal8.bmp", ""},      {"pal4.bmp", ""},  {"mono1.bmp", ""},
        {"rle8.bmp", "sprite sheet t: not a readable bitmap (BMP type not supported: RLE)"},
        {"rle4.bmp", "sprite sheet t: not a readable bitmap (BMP type not supported: RLE)"},
    };
    std::set<std::string> seen;
    for (const auto& e : fs::directory_iterator(kFuzz / "corpus/sheet")) {
        const std::string name = e.path().filename().string();
        ASSERT_TRUE(kinds.contains(name)) << name << " is a seed picture of a kind this table does not list";
        EXPECT_EQ(sheet_outcome(slurp(e.path())), kinds.at(name)) << name;
        seen.insert(name);
    }
    EXPECT_EQ(seen.size(), kinds.size()) << "a kind in the table has no seed picture";
}

// The colour of pixel (x, y) of an uncompressed, bottom-up palette BMP with a 40-byte
// header, read straight from its bytes.
Color palette_pixel(const std::string& bmp, int x, int y) {
    auto le = [&](size_t at, int bytes) {
        uint32_t v = 0;
        for (int i = bytes - 1; i >= 0; --i) v = v << 8 | uint8_t(bmp[at + size_t(i)]);
        return v;
    };
    const uint32_t offset = le(10, 4), h = le(22, 4), bpp = le(28, 2);
    const size_t stride = (le(18, 4) * bpp + 31) / 32 * 4;
    const size_t bit = size_t(x) * bpp;  // the leftmost pixel sits in the high bits
    const uint32_t byte = uint8_t(bmp[offset + (h - 1 - uint32_t(y)) * stride + bit / 8]);
    const uint32_t index = byte >> (8 - bpp - bit % 8) & ((1u << bpp) - 1);
    const size_t entry = 54 + 4 * size_t(index);
    return rgb(uint8_t(bmp[entry + 2]), uint8_t(bmp[entry + 1]), uint8_t(bmp[entry]));
}

TEST(Sheet, EachKindThatDecodesGivesItsPixels) {
    // The same 12 x 6 picture as 24-bit, 32-bit with alpha, in the old OS/2 format and
    // as 8-bit with a palette of its 200 colours.
    const Sheet rgb24 = decode_file("rgb24.bmp");
    ASSERT_EQ(rgb24.w, 12);
    ASSERT_EQ(rgb24.h, 6);
    for (const char* same : {"argb32.bmp", "os2.bmp", "pal8.bmp"}) EXPECT_EQ(decode_file(same).px, rgb24.px) << same;

    // 8-, 4- and 1-bit palette pictures: every pixel the palette entry its index picks.
    for (const char* name : {"pal8.bmp", "pal4.bmp", "mono1.bmp"}) {
        const std::string bytes = slurp(kFuzz / "corpus/sheet" / name);
        const Sheet s = decode_file(name);
        ASSERT_EQ(s.w, 12) << name;
        ASSERT_EQ(s.h, 6) << name;
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x)
                EXPECT_EQ(s.at(x, y), palette_pixel(bytes, x, y)) << name << " (" << x << ", " << y << ")";
    }

    // 16-bit 5-6-5 with bit fields: each channel is widened to 8 bits by repeating its
    // top bits below it, so the darkest level stays 0 and the brightest becomes 255.
    // (SDL rounded down instead, and made the brightest green 254.)
    const Sheet rgb565 = decode_file("rgb565.bmp");
    ASSERT_EQ(rgb565.w, 6);
    ASSERT_EQ(rgb565.h, 3);
    auto widen5 = [](int v) { return v << 3 | v >> 2; };
    auto widen6 = [](int v) { return v << 2 | v >> 4; };
    for (int y = 0; y < 3; ++y) {
        const int row = 2 - y;  // stored bottom-up
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(rgb565.at(x, y), rgb(widen5((x * 5) & 31), widen6((row * 20) & 63), widen5((x * 3) & 31)))
                << x << ", " << y;
    }
    // 16-bit without bit fields is 5-5-5: white stays white.
    Sheet white;
    EXPECT_EQ(sheet_outcome(bmp_header(1, 1, 16) + std::string("\xff\x7f\0\0", 4), &white), "");
    EXPECT_EQ(white.px, std::vector<Color>{rgb(255, 255, 255)});

    // A top-down picture (negative height) keeps its first row on top.
    const Sheet top = decode_file("topdown24.bmp");
    ASSERT_EQ(top.w, 5);
    ASSERT_EQ(top.h, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(top.at(x, y), rgb(200, 80 * y, 50 * x));
}

}  // namespace
}  // namespace mg
