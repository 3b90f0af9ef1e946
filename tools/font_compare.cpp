// font_compare: draws every character that a cut-down Gothic and Mincho keep with them and
// with the faces they were cut from, through the game's own Fonts at the sizes and
// weights the game draws them (the Gothic at 9 and 24 points, plain and bold; the Mincho
// bold at every size of the growing title logo), and prints as JSON how many characters
// each cut face keeps and the code points drawn differently:
//
//   font_compare CUT_GOTHIC CUT_MINCHO ORIGINAL_GOTHIC ORIGINAL_MINCHO [FIRST_GOTHIC]
//   {"gothic":{"characters":3720,"differ":[]},"mincho":{"characters":13,"differ":[]}}
//
// With FIRST_GOTHIC (the page's first Gothic, which it starts on before the whole cut
// Gothic has arrived) it also draws every character of that face with it and with
// CUT_GOTHIC, in the same styles, and adds "first":{"characters":316,"differ":[]}: the game
// swaps one for the other while it runs, which must not change a pixel.
//
// The browser's tests run it on the site's fonts/ against Debian's IPA files.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "screen/fonts.h"
#include "screen/surface.h"

namespace {

// Every character a face file maps, in order.
std::vector<char32_t> characters(const std::string& path) {
    std::vector<char32_t> out;
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&lib) != 0) return out;
    if (FT_New_Face(lib, path.c_str(), 0, &face) == 0) {
        FT_UInt index = 0;
        for (FT_ULong c = FT_Get_First_Char(face, &index); index != 0; c = FT_Get_Next_Char(face, c, &index))
            out.push_back(char32_t(c));
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
    return out;
}

struct Style {
    mg::Face face;
    int px;
    bool bold;
};

// The characters that two sets of fonts draw differently in any of `styles`.
std::vector<char32_t> differences(const mg::Fonts& a, const mg::Fonts& b, const std::vector<char32_t>& chars,
                                  const std::vector<Style>& styles) {
    constexpr int kSide = 128;
    std::array<mg::Color, kSide * kSide> pa{}, pb{};
    const auto draw = [&](const mg::Fonts& f, std::array<mg::Color, kSide * kSide>& px, char32_t c, const Style& st) {
        px.fill(0);
        const mg::Target t{px.data(), kSide, kSide, 0, 0, kSide, kSide};
        f.draw(t, 8, 8, std::u32string_view(&c, 1), st.face, st.px, st.bold, mg::rgb(255, 255, 255));
    };
    std::vector<char32_t> differ;
    for (char32_t c : chars)
        for (const Style& st : styles) {
            draw(a, pa, c, st);
            draw(b, pb, c, st);
            if (pa != pb) {
                differ.push_back(c);
                break;
            }
        }
    return differ;
}

std::string face_json(size_t count, const std::vector<char32_t>& differ) {
    std::string list;
    for (char32_t c : differ) list += (list.empty() ? "" : ",") + std::to_string(unsigned(c));
    return "{\"characters\":" + std::to_string(count) + ",\"differ\":[" + list + "]}";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: font_compare CUT_GOTHIC CUT_MINCHO ORIGINAL_GOTHIC ORIGINAL_MINCHO [FIRST_GOTHIC]\n");
        return 2;
    }
    const auto file = [](const char* path) {
        mg::FontFile f;
        f.path = path;
        return f;
    };
    const bool with_first = argc == 6;
    mg::Fonts cut, original, first;
    try {
        cut.load(file(argv[1]), file(argv[2]));
        original.load(file(argv[3]), file(argv[4]));
        if (with_first) first.load(file(argv[5]), file(argv[2]));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "font_compare: %s\n", e.what());
        return 2;
    }
    std::vector<Style> gothic, mincho;
    for (int points : {9, 24})
        for (bool bold : {false, true}) gothic.push_back({mg::Face::Gothic, mg::points_to_px(points), bold});
    for (int points = 1; points <= 73; points += 3) mincho.push_back({mg::Face::Mincho, mg::points_to_px(points), true});
    mincho.push_back({mg::Face::Mincho, mg::points_to_px(72), true});

    const std::vector<char32_t> gc = characters(argv[1]), mc = characters(argv[2]);
    std::string first_json;
    if (with_first) {
        const std::vector<char32_t> fc = characters(argv[5]);
        first_json = ",\"first\":" + face_json(fc.size(), differences(cut, first, fc, gothic));
    }
    std::printf("{\"gothic\":%s,\"mincho\":%s%s}\n", face_json(gc.size(), differences(original, cut, gc, gothic)).c_str(),
                face_json(mc.size(), differences(original, cut, mc, mincho)).c_str(), first_json.c_str());
    return 0;
}
