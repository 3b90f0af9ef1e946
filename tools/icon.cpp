// icon: draws the game's desktop icon from its own sprite sheets and writes it as PNG
// files with a transparent background, one per size, for the hicolor icon theme, the
// Windows program's icon and the browser's installed game.
//
//   icon [--data DIR] OUTDIR
//
// Every size keeps the sprites' own pixels, one to one or enlarged by a whole factor, so
// that none is blurred:
//   16, 20, 24   the cook's head and shoulders, cut from his pose at the sprite's size: at
//                the sizes of a title bar and a taskbar, a face reads where a whole figure
//                would be a few pixels wide;
//   40, 48       the 20 and the 24 enlarged twice;
//   32           the cook facing the player, whole;
//   64 and up    the cook behind the green counter with a hamburger on it, drawn at 64 and
//                enlarged two, three, four and eight times.
// Writes OUTDIR/<size>.png for 16, 20, 24, 32, 40, 48, 64, 128, 192, 256 and 512, and
// OUTDIR/maskable.png: the 512 for a phone's home screen, which cuts every icon to a shape
// of its own (a circle, a rounded square ...). It has no see-through pixel: the shop's
// black floor fills the square and the counter runs across it from edge to edge, and the
// cook and the hamburger keep to the circle of 4/5 of its width in the middle that every
// shape leaves whole.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "base/codes.h"
#include "platform/native/native.h"
#include "screen/dish.h"
#include "screen/palette.h"
#include "screen/png.h"
#include "screen/sheet.h"
#include "shell/datafile.h"

namespace {

using namespace mg;

// A picture with a transparent background: every pixel starts see-through.
struct Picture {
    int w, h;
    std::vector<Color> px;
    std::vector<uint8_t> alpha;
    Picture(int w_, int h_) : w(w_), h(h_), px(size_t(w_) * size_t(h_)), alpha(px.size()) {}
    void set(int x, int y, Color c) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        px[size_t(y) * size_t(w) + size_t(x)] = c;
        alpha[size_t(y) * size_t(w) + size_t(x)] = 255;
    }
    void box(int x0, int y0, int x1, int y1, Color c) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) set(x, y, c);
    }
    bool write(const std::string& path) const { return write_png(path, px.data(), w, h, alpha.data()); }
};

// A cell drawn as the game draws its still poses: XOR onto black, so its black
// background stays see-through.
void draw_cell(Picture& p, int dx, int dy, const Sheet& s, int sx, int sy) {
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (const Color c = s.at(sx + x, sy + y); c != kBlack) p.set(dx + x, dy + y, c);
}

// A dish part drawn as on the counter, its picture where its mask is black; what the mask
// leaves white stays see-through.
void draw_part(Picture& p, int dx, int dy, const Sheet& s, const DishPart& d) {
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x)
            if (s.at(d.mask.x + x, d.mask.y + y) == kBlack)
                p.set(dx + x, dy + d.dy + y, s.at(d.picture.x + x, d.picture.y + y));
}

// The green counter from y down, as wide as the picture, with the blue strip below it
// inset by `inset` on either side.
void draw_counter(Picture& p, int y, int inset) {
    p.box(0, y, p.w - 1, y + 13, kCounterTop);
    p.box(0, y + 14, p.w - 1, y + 19, kCounterFront);
    p.box(inset, y + 20, p.w - 1 - inset, y + 23, kLightBlue);
}

// The size x size square of p whose top left corner is (x0, y0).
Picture cut(const Picture& p, int x0, int y0, int size) {
    Picture out(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const size_t from = size_t(y0 + y) * size_t(p.w) + size_t(x0 + x), to = size_t(y) * size_t(size) + size_t(x);
            out.px[to] = p.px[from];
            out.alpha[to] = p.alpha[from];
        }
    return out;
}

Picture enlarge(const Picture& p, int k) {
    Picture out(p.w * k, p.h * k);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) {
            const size_t from = size_t(y / k) * size_t(p.w) + size_t(x / k), to = size_t(y) * size_t(out.w) + size_t(x);
            out.px[to] = p.px[from];
            out.alpha[to] = p.alpha[from];
        }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dir, out;
    program_dir(dir);
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--data" && i + 1 < argc) dir = argv[++i];
        else if (out.empty() && !a.empty() && a[0] != '-') out = a;
        else out.clear(), i = argc;
    }
    if (out.empty()) {
        std::fprintf(stderr, "usage: icon [--data DIR] OUTDIR\n");
        return 2;
    }
    try {
        const Sheet people = load_sheet(dir + "/" + kPeopleSheetName);
        const Sheet food = load_sheet(dir + "/" + kIngredientSheetName);
        const GameData data = read_data_file(dir + "/" + kDataFileName, mg::decode_sjis);

        // The cook facing the player: the pose he opens the shop with.
        Picture small(32, 32);
        draw_cell(small, 0, 0, people, 32, 32);

        // The cook behind the counter, the first dish of the menu in front of him.
        Picture scene(64, 64);
        draw_cell(scene, 1, 8, people, 32, 32);
        draw_counter(scene, 30, 4);
        for_each_dish_part(data.menu[0].parts, [&](const DishPart& d) { draw_part(scene, 31, 2, food, d); });

        // The same on the floor, at 128 and enlarged four times. What the scene holds lies
        // within (1, 2) to (63, 53); moved by (32, 36) its farthest corner is 41 pixels from
        // the middle, inside the 51 of the circle that every mask keeps.
        Picture floor(128, 128);
        floor.box(0, 0, 127, 127, kBlack);
        draw_counter(floor, 30 + 36, 0);
        for (int y = 0; y < scene.h; ++y)
            for (int x = 0; x < scene.w; ++x)
                if (scene.alpha[size_t(y) * size_t(scene.w) + size_t(x)]) floor.set(x + 32, y + 36, scene.px[size_t(y) * size_t(scene.w) + size_t(x)]);

        // Head and shoulders: his head is 16 pixels wide at its widest (x 8 to 23) and 12 high
        // under the cap's top (y 1 to 12); the larger cuts take in more of his shirt, down to
        // his hands at 24.
        const Picture head16 = cut(small, 8, 1, 16), head20 = cut(small, 6, 1, 20), head24 = cut(small, 4, 0, 24);

        auto write = [&](const Picture& p) { return p.write(out + "/" + std::to_string(p.w) + ".png"); };
        bool ok = true;
        for (const Picture& p : {head16, head20, head24, small, enlarge(head20, 2), enlarge(head24, 2)}) ok = write(p) && ok;
        for (int k : {1, 2, 3, 4, 8}) ok = write(enlarge(scene, k)) && ok;
        ok = enlarge(floor, 4).write(out + "/maskable.png") && ok;
        if (!ok) {
            std::fprintf(stderr, "icon: cannot write into %s\n", out.c_str());
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "icon: %s\n", e.what());
        return 1;
    }
    return 0;
}
