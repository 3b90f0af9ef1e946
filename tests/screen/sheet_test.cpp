// The sheet loader: pictures of every bit depth and compression decode to the same
// pixels, and files that are missing, unreadable, of the wrong kind or shape, every input
// of the fuzzing corpus and every input that once broke the loader are refused with a
// StartupError that names the file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "screen/sheet.h"
#include "shell/startup_error.h"

namespace mg {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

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
        {"header only", rgb24.substr(0, 30), "not a readable bitmap"},
        {"pixels cut short", rgb24.substr(0, rgb24.size() - 40), "not a readable bitmap"},
        {"zero width", bmp_header(0, 32, 24), "unsupported picture size 0 x 32"},
        {"zero height", bmp_header(32, 0, 24), "unsupported picture size 32 x 0"},
        {"gigantic", bmp_header(100000, 100000, 24), "unsupported picture size 100000 x 100000"},
        {"gigantic top-down", bmp_header(64, -100000, 24), "unsupported picture size"},
        {"header size of 20", bmp_header(64, 64, 24, 20), "unsupported BMP header"},
    };
    for (const auto& c : cases) {
        const std::string why = sheet_outcome(c.bytes);
        EXPECT_NE(why.find(c.refusal), std::string::npos) << c.what << ": " << why;
        EXPECT_NE(why.find("sprite sheet t"), std::string::npos) << c.what << ": the message names the file";
    }
}

TEST(Sheet, EveryBitDepthAndCompressionDecodesTheSamePicture) {
    // The same 12 x 6 picture as 24-bit, 32-bit with alpha and in the old OS/2 format;
    // and the same 200-colour version as plain and as RLE-compressed 8-bit.
    const Sheet rgb24 = decode_file("rgb24.bmp");
    ASSERT_EQ(rgb24.w, 12);
    ASSERT_EQ(rgb24.h, 6);
    EXPECT_EQ(decode_file("argb32.bmp").px, rgb24.px);
    EXPECT_EQ(decode_file("os2.bmp").px, rgb24.px);
    const Sheet pal8 = decode_file("pal8.bmp");
    EXPECT_EQ(decode_file("rle8.bmp").px, pal8.px);
    EXPECT_EQ(decode_file("pal4.bmp").w, 12);
    EXPECT_EQ(decode_file("mono1.bmp").h, 6);

    // 4-bit RLE, written by hand: palette entry i is rgb(40 i mod 256, 255 - 16 i, 16 i);
    // the bottom row is a run alternating 1 and 2, the next an absolute run of 1..8, the
    // top row a run of 15.
    const Sheet rle4 = decode_file("rle4.bmp");
    ASSERT_EQ(rle4.w, 8);
    ASSERT_EQ(rle4.h, 4);
    auto entry = [](int i) { return rgb(40 * i % 256, 255 - 16 * i, 16 * i); };
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(rle4.at(x, 3), entry(x % 2 == 0 ? 1 : 2)) << x;
        EXPECT_EQ(rle4.at(x, 2), entry(x + 1)) << x;
        EXPECT_EQ(rle4.at(x, 0), entry(15)) << x;
    }
    EXPECT_EQ(rle4.at(0, 1), entry(10));
    EXPECT_EQ(rle4.at(1, 1), entry(11));

    // 16-bit 5-6-5 with bit fields: the top bits of each channel survive the widening.
    const Sheet rgb565 = decode_file("rgb565.bmp");
    ASSERT_EQ(rgb565.w, 6);
    ASSERT_EQ(rgb565.h, 3);
    for (int y = 0; y < 3; ++y) {
        const int row = 2 - y;  // stored bottom-up
        for (int x = 0; x < 6; ++x) {
            const Color c = rgb565.at(x, y);
            EXPECT_EQ(red_of(c) >> 3, (x * 5) & 31);
            EXPECT_EQ(green_of(c) >> 2, (row * 20) & 63);
            EXPECT_EQ(blue_of(c) >> 3, (x * 3) & 31);
        }
    }

    // A top-down picture (negative height) keeps its first row on top.
    const Sheet top = decode_file("topdown24.bmp");
    ASSERT_EQ(top.w, 5);
    ASSERT_EQ(top.h, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(top.at(x, y), rgb(200, 80 * y, 50 * x));
}

// A file that cannot be opened or read is refused by name.
TEST(Sheet, AFileThatCannotBeReadIsRefusedByName) {
    const fs::path dir = fs::temp_directory_path() / ("mg-sheet-" + std::to_string(::getpid()));
    fs::create_directories(dir / "mg-human.bmp");  // a directory in place of the file
    const struct {
        std::string path;
        const char* problem;
    } cases[] = {
        {"/nonexistent/dir/mg-human.bmp", ": cannot open the file"},
        {(dir / "mg-human.bmp").string(), ": cannot read the file"},
    };
    for (const auto& c : cases) {
        try {
            load_sheet(c.path);
            ADD_FAILURE() << c.path << " was accepted";
        } catch (const StartupError& e) {
            EXPECT_EQ(e.kind, StartupError::Fatal);
            EXPECT_NE(std::string(e.what()).find("sprite sheet " + c.path + c.problem), std::string::npos) << e.what();
        }
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace mg
