// Text through FreeType: the faces the front-end found, and what becomes of face files
// that cannot be opened; a glyph of the small Gothic stays inside its cell, the backslash
// is a half-width yen sign whatever the face, and every glyph is rasterized once.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "base/startup_error.h"
#include "platform/native/native.h"
#include "screen/fonts.h"
#include "support/support.h"

namespace mg {
namespace {

namespace fs = std::filesystem;

// A face file that cannot be opened stops start-up with a message that names it, whether it
// is the Gothic or the Mincho; a face opened before the failure stays open, and loading
// again with good files completes the pair.
TEST(Fonts, AFaceThatCannotBeOpenedIsRefusedByName) {
    const Platform sys = native_platform();
    const fs::path dir = fs::temp_directory_path() / ("mg-fonts-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "empty.ttf").close();
    std::ofstream(dir / "junk.ttf") << "not a font, only some text";
    const struct {
        const char* what;
        FontFile file;
        std::string name;  // as the message names it
    } cases[] = {
        {"a missing file", {"/nonexistent/dir/face.ttf", 0, {}}, "/nonexistent/dir/face.ttf"},
        {"an empty file", {(dir / "empty.ttf").string(), 0, {}}, (dir / "empty.ttf").string()},
        {"a file that is no font", {(dir / "junk.ttf").string(), 0, {}}, (dir / "junk.ttf").string()},
        {"a directory", {dir.string(), 0, {}}, dir.string()},
        {"a face past the end of the file", {sys.gothic.path, 99, {}}, sys.gothic.path},
        {"bytes that are no font", {"", 0, {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'}}, "(10 bytes)"},
    };
    for (const auto& c : cases) {
        for (const bool as_gothic : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (as_gothic ? " as the Gothic" : " as the Mincho"));
            Fonts fonts;
            try {
                fonts.load(as_gothic ? c.file : sys.gothic, as_gothic ? sys.mincho : c.file);
                ADD_FAILURE() << "accepted";
            } catch (const StartupError& e) {
                EXPECT_EQ(e.kind, StartupError::NoFont);
                EXPECT_EQ(std::string(e.what()), "font " + c.name + ": cannot be opened");
            }
            EXPECT_FALSE(fonts.loaded());
            fonts.load(sys.gothic, sys.mincho);
            EXPECT_TRUE(fonts.loaded());
        }
    }
    fs::remove_all(dir);
}

class Glyphs : public test::GameTest {};

TEST_F(Glyphs, BackslashIsDrawnAsTheYenSignInAHalfCell) {
    s.ForeColor = kWhite;
    f->lprint(10, 10, U"\\");
    // A yen sign has a vertical stem and two bars across it; a backslash would be one
    // diagonal stroke with at most a couple of lit pixels in any row.
    int widest_row = 0, lit = 0;
    for (int y = 10; y < 22; ++y) {
        int row = 0;
        for (int x = 10; x < 16; ++x) row += s.Point(x, y) != kBlack;
        widest_row = std::max(widest_row, row);
        lit += row;
    }
    for (int y = 0; y < 30; ++y)
        for (int x = 16; x < 30; ++x) ASSERT_EQ(s.Point(x, y), kBlack) << "outside the half cell";
    EXPECT_GE(widest_row, 4);
    EXPECT_GT(lit, 8);
}

// The tray erases a slot's label by filling its cells less their last column and row,
// so the small Gothic must leave those blank for every ingredient name it can print
// there; no character may reach outside its cell at all.
TEST_F(Glyphs, SmallTextLeavesTheLastColumnAndRowOfItsCellBlank) {
    const GameData data = read_data_file(test::data_dir() + "/" + kDataFileName, mg::decode_sjis);
    std::u32string label_chars, other_chars = U"0123456789円個・：！？、。ー～「」ゴミ生産数見放";
    for (const Ingredient& i : data.ingredient) label_chars += i.name;
    for (const MenuItem& m : data.menu) other_chars += m.name;
    s.ForeColor = kWhite;
    for (const std::u32string* chars : {&label_chars, &other_chars}) {
        for (char32_t c : *chars) {
            s.Cls();
            f->lprint(20, 20, std::u32string(1, c));
            const int cell = Fonts::half_width(c) ? 6 : 12;
            const int last = chars == &label_chars ? cell - 1 : cell;  // exclusive bound
            const int last_row = chars == &label_chars ? 11 : 12;
            int ink = 0;
            for (int y = 10; y < 40; ++y)
                for (int x = 10; x < 40; ++x) {
                    if (s.Point(x, y) == kBlack) continue;
                    ++ink;
                    EXPECT_TRUE(x >= 20 && x < 20 + last && y >= 20 && y < 20 + last_row)
                        << utf8(std::u32string(1, c)) << " inks " << x - 20 << "," << y - 20;
                }
            EXPECT_GT(ink, 0) << utf8(std::u32string(1, c));
        }
    }
}

TEST_F(Glyphs, AreRasterizedOncePerFaceSizeAndBoldness) {
    // Characters that neither start-up nor the title screen has drawn yet.
    const size_t start = f->fonts.rasterized();
    f->lprint(0, 0, U"順番順番");
    EXPECT_EQ(f->fonts.rasterized() - start, 2u);
    f->lprint(0, 20, U"番順");
    EXPECT_EQ(f->fonts.rasterized() - start, 2u);
    s.FontSize = 24;
    f->lprint(0, 40, U"順");
    EXPECT_EQ(f->fonts.rasterized() - start, 3u);
    s.FontBold = true;
    f->lprint(0, 80, U"順順");
    EXPECT_EQ(f->fonts.rasterized() - start, 4u);
    f->lprint(0, 120, U"順");
    EXPECT_EQ(f->fonts.rasterized() - start, 4u);
}

// Two Debian faces that disagree about U+005C (fonts-ipafont-gothic, fonts-vlgothic), and
// one whose yen sign is wider than half its em (fonts-dejavu-core).
const char kIpaGothic[] = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
const char kVlGothic[] = "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf";
const char kDejaVuMono[] = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

FontFile file(const char* path) {
    FontFile f;
    f.path = path;
    return f;
}

struct Ink {
    std::vector<Color> px;
    Rect box{};
};

// Draws `text` in white on black at (0, 0) of a 64 x 64 target.
Ink draw(const Fonts& f, std::u32string_view text, int px_size) {
    Ink ink;
    ink.px.assign(64 * 64, 0);
    const Target t{ink.px.data(), 64, 64, 0, 0, 64, 64};
    f.draw(t, 0, 0, text, Face::Gothic, px_size, false, rgb(255, 255, 255), &ink.box);
    return ink;
}

// How far right the ink of the glyph's bottom quarter lies of that of its top quarter,
// as a share of the ink's width: near 0 for a yen sign, about 3/4 for a backslash.
double slant(const Ink& ink) {
    const int h = ink.box.h(), band = std::max(1, h / 4);
    auto centre = [&](int y0, int y1) {
        double sum = 0, n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = ink.box.x0; x < ink.box.x1; ++x)
                if (ink.px[size_t(y) * 64 + size_t(x)] != 0) sum += x, n += 1;
        return n > 0 ? sum / n : 0.0;
    };
    return (centre(ink.box.y1 - band, ink.box.y1) - centre(ink.box.y0, ink.box.y0 + band)) / ink.box.w();
}

TEST(Fonts, BackslashIsAHalfWidthYenInEveryFace) {
    for (const char* path : {kIpaGothic, kVlGothic, kDejaVuMono}) {
        ASSERT_TRUE(std::filesystem::exists(path))
            << path << " is missing (Debian: fonts-ipafont-gothic, fonts-vlgothic, fonts-dejavu-core)";
        Fonts f;
        f.load(file(path), file(kIpaGothic));
        // At the game's 12-pixel cells and at a size large enough to see the shape.
        for (int size : {12, 48}) {
            const Ink yen = draw(f, U"\\", size);
            ASSERT_GT(yen.box.w(), 0) << path << " draws nothing for \\";
            EXPECT_LT(std::abs(slant(yen)), 0.2) << path << " at " << size << " px draws \\ slanted, like a backslash";
            EXPECT_GE(yen.box.x0, 0) << path;
            EXPECT_LE(yen.box.x1, size / 2) << path << " at " << size << " px: the yen spills out of its half-width cell";
        }
        // The figures after it stay on their half-width cells.
        EXPECT_EQ(f.draw(Target{nullptr, 0, 0, 0, 0, 0, 0}, 0, 0, U"\\1234", Face::Gothic, 12, false, 0), 30);
    }
}

TEST(Fonts, AFaceWithABackslashDrawsItsOwnYenSign) {
    Fonts vl;
    vl.load(file(kVlGothic), file(kIpaGothic));
    // VL Gothic's U+00A5 is half-width: "\" is drawn with exactly its pixels.
    for (int size : {12, 24}) {
        const Ink backslash = draw(vl, U"\\", size), yen = draw(vl, U"\u00A5", size);
        EXPECT_EQ(backslash.px, yen.px) << size << " px";
    }
    // The other characters are the face's own: a slash still leans.
    EXPECT_LT(slant(draw(vl, U"/", 48)), -0.5);
}

// A face replaced while the game runs (the browser's whole Gothic in place of its first part)
// draws from then on exactly as a face loaded from the new file, glyphs drawn before
// included; a file that cannot be opened leaves the face as it was.
TEST(Fonts, AReplacedFaceDrawsAsTheNewFile) {
    Fonts fonts, vl, ipa;
    fonts.load(file(kVlGothic), file(kIpaGothic));
    vl.load(file(kVlGothic), file(kIpaGothic));
    ipa.load(file(kIpaGothic), file(kIpaGothic));
    const std::u32string text = U"\\Aあ";
    ASSERT_NE(draw(vl, text, 12).px, draw(ipa, text, 12).px) << "the two faces must differ for the test to show anything";
    EXPECT_EQ(draw(fonts, text, 12).px, draw(vl, text, 12).px);

    EXPECT_FALSE(fonts.replace(Face::Gothic, file("/nonexistent/face.ttf")));
    EXPECT_EQ(draw(fonts, text, 12).px, draw(vl, text, 12).px);

    EXPECT_TRUE(fonts.replace(Face::Gothic, file(kIpaGothic)));
    for (int size : {12, 32}) EXPECT_EQ(draw(fonts, text, size).px, draw(ipa, text, size).px) << size << " px";
}

TEST(Fonts, CoversTheCharactersThatShowInk) {
    Fonts ipa, dejavu, none;
    ipa.load(file(kIpaGothic), file(kIpaGothic));
    dejavu.load(file(kDejaVuMono), file(kIpaGothic));
    const struct {
        const Fonts& fonts;
        Face face;
        std::u32string text;
        bool covered;
    } cases[] = {
        {ipa, Face::Gothic, U"\u30e2\u30b0\u30ea\u30b3 ABC\\\r\n\t\u3000", true},  // blanks and control characters need no glyph
        {ipa, Face::Gothic, U"A\U0001F600", false},  // a character the face lacks
        {dejavu, Face::Gothic, U"ABC", true},
        {dejavu, Face::Gothic, U"\u3042", false},
        {dejavu, Face::Mincho, U"\u3042", true},
        {none, Face::Gothic, U"", false},  // no face loaded covers nothing
    };
    for (const auto& c : cases) EXPECT_EQ(c.fonts.covers(c.face, c.text), c.covered) << int(&c - cases);
}

}  // namespace
}  // namespace mg
