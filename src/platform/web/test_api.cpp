// The test interface: the page offers it to the end-to-end tests only when its address
// asks for it (?test). A test plays a script of src/driver/script.h on virtual time from
// a fresh start with a fixed seed, as the render tool does, and compares the canvas with
// render's pictures; it also reads the keys the page delivered, runs the page's
// Shift-JIS decoder on bytes of its own and holds the cut-down fonts against the
// originals.
#include <emscripten/emscripten.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/web/session.h"
#include "platform/web/sjis_web.h"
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
std::u32string differences(const mg::Fonts& a, const mg::Fonts& b, const std::vector<char32_t>& chars,
                           const std::vector<Style>& styles) {
    constexpr int kSide = 128;
    std::array<mg::Color, kSide * kSide> pa{}, pb{};
    const auto draw = [&](const mg::Fonts& f, std::array<mg::Color, kSide * kSide>& px, char32_t c, const Style& st) {
        px.fill(0);
        const mg::Target t{px.data(), kSide, kSide, 0, 0, kSide, kSide};
        f.draw(t, 8, 8, std::u32string_view(&c, 1), st.face, st.px, st.bold, mg::rgb(255, 255, 255));
    };
    std::u32string differ;
    for (char32_t c : chars)
        for (const Style& st : styles) {
            draw(a, pa, c, st);
            draw(b, pb, c, st);
            if (pa != pb) {
                differ += c;
                break;
            }
        }
    return differ;
}

}  // namespace

using mg::Session;

extern "C" {

// Starts the game afresh, seeds it and loads a script. Returns null, or what is wrong
// with the script or why the game could not start.
EMSCRIPTEN_KEEPALIVE const char* mg_test_play(Session* s, double seed, const char* script) {
    std::vector<mg::ScriptEvent> events;
    try {
        events = mg::parse_script(script);
    } catch (const mg::ScriptError& e) {
        s->reply = e.what();
        return s->reply.c_str();
    }
    mg::start(*s, false);
    if (s->failed) return "the game did not start";
    s->form->rng.seed(uint64_t(seed));
    s->player = std::make_unique<mg::ScriptPlayer>(*s->driver, std::move(events));
    return nullptr;
}

// Plays the script up to the next tick with a picture and presents it; returns the
// picture's name, or null when the script is over.
EMSCRIPTEN_KEEPALIVE const char* mg_test_step(Session* s) {
    if (!s->player) return nullptr;
    while (!s->player->done()) {
        bool shot = false;
        s->player->step([&](const mg::ScriptEvent& e) {
            mg::present(s->canvas, *s->form);
            s->reply = e.arg;
            shot = true;
        });
        mg::present(s->canvas, *s->form);
        if (shot) return s->reply.c_str();
    }
    return nullptr;
}

// The page's decoder on `n` bytes: the number of code points written to `out` (room
// for `n`), or -1 when it refuses them.
EMSCRIPTEN_KEEPALIVE int mg_test_decode(const char* bytes, int n, char32_t* out) {
    std::u32string text;
    if (!mg::decode_sjis_web(std::string_view(bytes, size_t(n)), text)) return -1;
    std::copy(text.begin(), text.end(), out);
    return int(text.size());
}

// Draws every character of the page's cut-down fonts with them and with the original
// files at the sizes and weights the game draws them (the Gothic at 9 and 24 points,
// plain and bold; the Mincho at every size of the growing logo, bold). Returns JSON:
// how many characters each face has and the code points of those drawn differently.
EMSCRIPTEN_KEEPALIVE const char* mg_test_compare_fonts(Session* s, const char* gothic, const char* mincho) {
    mg::Fonts original, cut;
    mg::FontFile og, om, cg, cm;
    og.path = gothic;
    om.path = mincho;
    cg.path = "fonts/gothic.ttf";
    cm.path = "fonts/mincho.ttf";
    try {
        original.load(og, om);
        cut.load(cg, cm);
    } catch (const std::exception& e) {
        s->reply = std::string("{\"error\":\"") + e.what() + "\"}";
        return s->reply.c_str();
    }
    std::vector<Style> gothic_styles, mincho_styles;
    for (int points : {9, 24})
        for (bool bold : {false, true}) gothic_styles.push_back({mg::Face::Gothic, mg::points_to_px(points), bold});
    for (int points = 1; points <= 73; points += 3) mincho_styles.push_back({mg::Face::Mincho, mg::points_to_px(points), true});
    mincho_styles.push_back({mg::Face::Mincho, mg::points_to_px(72), true});

    const std::vector<char32_t> gc = characters(cg.path), mc = characters(cm.path);
    const std::u32string gd = differences(original, cut, gc, gothic_styles);
    const std::u32string md = differences(original, cut, mc, mincho_styles);
    const auto list = [](const std::u32string& chars) {
        std::string out;
        for (char32_t c : chars) out += (out.empty() ? "" : ",") + std::to_string(unsigned(c));
        return "[" + out + "]";
    };
    s->reply = "{\"gothic\":{\"characters\":" + std::to_string(gc.size()) + ",\"differ\":" + list(gd) +
               "},\"mincho\":{\"characters\":" + std::to_string(mc.size()) + ",\"differ\":" + list(md) + "}}";
    return s->reply.c_str();
}

// What a test may want to know, as JSON.
EMSCRIPTEN_KEEPALIVE const char* mg_test_state(Session* s) {
    std::string keys;
    for (int16_t k : s->keys) keys += (keys.empty() ? "" : ",") + std::to_string(k);
    const bool running = s->driver != nullptr && !s->failed;
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "{\"phase\":%d,\"hour\":%d,\"systemEvents\":%u,\"modal\":%s,\"ended\":%s,\"failed\":%s,\"keys\":[",
                  running ? int(s->form->st.phase) : -1, running ? int(s->form->st.clock_hour) : -1,
                  unsigned(s->system_events), s->modal ? "true" : "false",
                  running && s->driver->ended ? "true" : "false", s->failed ? "true" : "false");
    s->reply = buf + keys + "]}";
    return s->reply.c_str();
}

}  // extern "C"
