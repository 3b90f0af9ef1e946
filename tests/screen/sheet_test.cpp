// The two readers of outside input under bad input: every file in the fuzzing corpus
// and every input that once broke a reader must be read or refused with a StartupError,
// and pictures of every bit depth and compression decode to the same pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "screen/sheet.h"
#include "shell/datafile.h"
#include "shell/form1.h"
#include "shell/startup_error.h"
#include "support/fixture.h"
#include "platform/sdl/native.h"

namespace mg {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const fs::path kFuzz = fs::path(MG_SOURCE_DIR) / "fuzz";

// The outcome of reading bytes: "" when accepted, else the refusal's message.
std::string data_outcome(const std::string& bytes) {
    try {
        parse_data(bytes, "t", mg::decode_sjis);
    } catch (const StartupError& e) {
        return e.what();
    }
    return "";
}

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

// Every seed and every regression input ends in a table or a StartupError (anything
// else, a crash or another exception, fails the whole run); a regression input must
// meet the refusal that fixed it, so a reader that takes the old path again fails here.
TEST(BadInput, CorpusAndRegressionsEndInATableOrAStartupError) {
    struct Expect {
        const char* file;
        const char* refusal;  // part of the message
    };
    const Expect regressions[] = {
        // A header size above 2^31 once slipped past the size check as a negative
        // number, and the decoder asked for a 97-petabyte picture.
        {"sheet/huge_header_size.bmp", "unsupported picture size"},
    };
    for (const Expect& r : regressions) {
        const std::string bytes = slurp(kFuzz / "regressions" / r.file);
        ASSERT_FALSE(bytes.empty()) << r.file;
        const std::string why = std::string(r.file).starts_with("sheet/") ? sheet_outcome(bytes) : data_outcome(bytes);
        EXPECT_NE(why.find(r.refusal), std::string::npos) << r.file << ": " << why;
    }

    int files = 0;
    for (const char* kind : {"datafile", "sheet"}) {
        for (const char* where : {"corpus", "regressions"}) {
            // A kind with no regression yet has no directory in a fresh clone.
            if (!fs::is_directory(kFuzz / where / kind)) continue;
            for (const auto& e : fs::directory_iterator(kFuzz / where / kind)) {
                const std::string bytes = slurp(e.path());
                if (std::strcmp(kind, "datafile") == 0)
                    data_outcome(bytes);
                else
                    sheet_outcome(bytes);
                ++files;
            }
        }
    }
    EXPECT_GE(files, 20);
    EXPECT_EQ(data_outcome(slurp(kFuzz / "corpus/datafile/valid.dat")), "");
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

TEST(BadInput, SheetsOfTheWrongShapeAreRefusedByName) {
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

TEST(BadInput, EveryBitDepthAndCompressionDecodesTheSamePicture) {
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

// A game directory built for one start-up: a data file with ASCII names and the given
// icon and parts for every entry, and synthetic sheets of the given sizes.
struct GameDir {
    fs::path dir = fs::temp_directory_path() / ("mg-robust-" + std::to_string(::getpid()));
    GameDir() { fs::create_directories(dir); }
    ~GameDir() { fs::remove_all(dir); }

    void write(int icon, const std::string& parts, int people_w, int people_h, int food_w, int food_h) {
        const std::string shipped = slurp(fs::path(test::data_dir()) / kDataFileName);
        std::string text = shipped.substr(0, shipped.find('\n') + 1);  // the magic line
        for (int i = 0; i < kIngredients; ++i) text += "I" + std::to_string(i) + "," + std::to_string(icon) + "\r\n";
        text += "--\r\n";
        for (int k = 0; k < kMenuItems; ++k) text += "M" + std::to_string(k) + ",0ZZZ," + parts + "\r\n";
        std::ofstream(dir / kDataFileName, std::ios::binary) << text;
        ASSERT_TRUE(save_sheet_bmp(test::test_sheet(people_w, people_h), (dir / kPeopleSheetName).string()));
        ASSERT_TRUE(save_sheet_bmp(test::test_sheet(food_w, food_h), (dir / kIngredientSheetName).string()));
    }

    // "" when the game starts, else the refusal.
    std::string start() {
        Form1 f;
        try {
            f.Form_Load(dir.string(), mg::native_platform());
        } catch (const StartupError& e) {
            EXPECT_EQ(e.kind, StartupError::Fatal);
            return e.what();
        }
        return "";
    }
};

// A sheet too small for the cells the game reads would leave holes where the cook, an
// icon or a dish should be; start-up refuses it and says which picture needs what.
TEST(BadInput, SheetsSmallerThanTheirCellsAreRefusedAtStartUp) {
    const struct {
        const char* what;
        int icon;
        const char* parts;
        int people_w, people_h, food_w, food_h;
        const char* refusal;  // "" : the game starts
    } cases[] = {
        // Icons 0..15 reach x 288 and y 64; the failed dish needs 288 x 128; part 22 (the
        // hex pair 16) takes its mask from (64, 128), so 160 rows are enough.
        {"just large enough", 8, "16", 192, 64, 288, 160, ""},
        {"people sheet a column short", 8, "16", 191, 64, 288, 160,
         "mg-human.bmp: 191 x 64 pixels is too small: the sheet of the cook and the customers"},
        {"people sheet a row short", 8, "16", 192, 63, 288, 160, "mg-human.bmp: 192 x 63"},
        {"no room for the failed dish", 8, "16", 192, 64, 287, 160, "the failed dish"},
        {"part 23's mask lies lower", 8, "17", 192, 64, 288, 160,
         "the mask of part 23 of menu item 0 needs the pixels from (96, 160) to (127, 191)"},
        {"a part past the sheet", 8, "0116FF", 192, 64, 288, 160, "the picture of part 255 of menu item 0"},
        {"an icon past the sheet", 255, "16", 192, 64, 288, 160,
         "mg-syokuzai.bmp: 288 x 160 pixels is too small: the icon of ingredient 0 needs the pixels from (96, 896)"},
    };
    for (const auto& c : cases) {
        GameDir g;
        g.write(c.icon, c.parts, c.people_w, c.people_h, c.food_w, c.food_h);
        const std::string why = g.start();
        if (c.refusal[0] == '\0')
            EXPECT_EQ(why, "") << c.what;
        else
            EXPECT_NE(why.find(c.refusal), std::string::npos) << c.what << ": " << why;
    }
}

// A directory in place of a file opens but cannot be read: the message names the file.
TEST(BadInput, ADirectoryInPlaceOfAFileIsRefusedByName) {
    for (const char* name : {kDataFileName, kPeopleSheetName, kIngredientSheetName}) {
        GameDir g;
        g.write(8, "16", 192, 64, 288, 160);
        fs::remove(g.dir / name);
        fs::create_directory(g.dir / name);
        const std::string why = g.start();
        EXPECT_NE(why.find((g.dir / name).string() + ": cannot read the file"), std::string::npos) << why;
    }
}

}  // namespace
}  // namespace mg
