// The yen sign: Shift-JIS text writes it as "\" (U+005C), which some Japanese faces draw
// as a yen and others as a backslash. Whatever the face, the game shows a half-width yen.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "screen/fonts.h"

namespace mg {
namespace {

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

}  // namespace
}  // namespace mg
