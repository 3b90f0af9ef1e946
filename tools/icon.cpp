// icon: draws the game's desktop icon from its own sprite sheets and writes it as PNG
// files with a transparent background, one per size, for the hicolor icon theme.
//
//   icon [--data DIR] OUTDIR
//
// 32 x 32 is the cook facing the player; from 64 x 64 up, the cook stands behind the
// green counter with a hamburger on it, drawn at 64 x 64 and enlarged by whole factors so
// that the pixels stay crisp. Writes OUTDIR/<size>.png for 32, 64, 128 and 256.
#include <png.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "screen/palette.h"
#include "screen/sheet.h"
#include "shell/datafile.h"
#include "platform/sdl/native.h"

namespace {

using namespace mg;

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

struct Picture {
    int w, h;
    std::vector<Rgba> px;
    Picture(int w_, int h_) : w(w_), h(h_), px(size_t(w_) * size_t(h_)) {}
    Rgba& at(int x, int y) { return px[size_t(y) * size_t(w) + size_t(x)]; }
    const Rgba& at(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
    void set(int x, int y, Color c) {
        if (x >= 0 && y >= 0 && x < w && y < h) at(x, y) = {uint8_t(red_of(c)), uint8_t(green_of(c)), uint8_t(blue_of(c)), 255};
    }
    void box(int x0, int y0, int x1, int y1, Color c) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) set(x, y, c);
    }
};

// A cell drawn as the game draws its still poses: XOR onto black, so its black
// background stays see-through.
void draw_cell(Picture& p, int dx, int dy, const Sheet& s, int sx, int sy) {
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (const Color c = s.at(sx + x, sy + y); c != kBlack) p.set(dx + x, dy + y, c);
}

// A dish part drawn as on the counter: its mask (black where the shape is) three rows of
// cells below its picture.
void draw_part(Picture& p, int dx, int dy, const Sheet& s, int part) {
    const int sx = (part % 10) * 32, sy = (part / 10) * 32;
    const int my = part == 22 ? sy + 64 : sy + 96;
    const int oy = (part == 17 || part == 18) ? 16 : 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (s.at(sx + x, my + y) == kBlack) p.set(dx + x, dy + oy + y, s.at(sx + x, sy + y));
}

Picture enlarge(const Picture& p, int k) {
    Picture out(p.w * k, p.h * k);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) out.at(x, y) = p.at(x / k, y / k);
    return out;
}

bool write_rgba_png(const std::string& path, const Picture& p) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    if (png != nullptr && info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, f);
        png_set_IHDR(png, info, png_uint_32(p.w), png_uint_32(p.h), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < p.h; ++y)
            png_write_row(png, reinterpret_cast<png_const_bytep>(&p.px[size_t(y) * size_t(p.w)]));
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0 && ok;
}

int hex(char32_t c) {
    if (c >= U'0' && c <= U'9') return int(c - U'0');
    if (c >= U'A' && c <= U'F') return int(c - U'A') + 10;
    if (c >= U'a' && c <= U'f') return int(c - U'a') + 10;
    return 0;
}

std::string own_dir() {
    std::vector<char> buf(4096);
    const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return ".";
    const std::string path(buf.data(), size_t(n));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

int main(int argc, char** argv) {
    std::string dir = own_dir(), out;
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
        scene.box(0, 30, 63, 43, kCounterTop);
        scene.box(0, 44, 63, 49, kCounterFront);
        scene.box(4, 50, 59, 53, kLightBlue);
        const std::u32string& parts = data.menu[0].parts;
        for (size_t k = 0; k + 1 < parts.size(); k += 2)
            draw_part(scene, 31, 2, food, hex(parts[k]) * 16 + hex(parts[k + 1]));

        bool ok = write_rgba_png(out + "/32.png", small);
        for (int k : {1, 2, 4}) ok = write_rgba_png(out + "/" + std::to_string(64 * k) + ".png", enlarge(scene, k)) && ok;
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
