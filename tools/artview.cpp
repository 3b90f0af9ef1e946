// artview: pictures for reviewing the sprite sheets, from the files the game loads.
//
//   artview [data_dir [out_dir]]     (defaults: data and .)
//
// Writes two PNG files into out_dir:
//   contact.png  every picture of both sheets enlarged 4 times under its number (the
//                cell's x,y on the people sheet, the part or icon number on the
//                ingredient sheet), as listed in data/art;
//   counter.png  every menu item's dish drawn part by part onto the green counter with
//                the game's masked draw, enlarged 3 times and at 1x, and a strip of the
//                shop at 3x: the cook at the counter, three customers with their dishes,
//                an apology mark, and the four tray wells with ingredient icons.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "art/art.h"
#include "base/files.h"
#include "platform/native/native.h"
#include "screen/dish.h"
#include "screen/png.h"
#include "screen/sheet.h"
#include "screen/surface.h"
#include "shell/datafile.h"

namespace {

using mg::Color;

struct Canvas {
    int w, h;
    std::vector<Color> px;
    Canvas(int w_, int h_, Color bg) : w(w_), h(h_), px(size_t(w_) * size_t(h_), bg) {}
    void put(int x, int y, Color c) {
        if (x >= 0 && y >= 0 && x < w && y < h) px[size_t(y) * size_t(w) + size_t(x)] = c;
    }
    void box(int x, int y, int bw, int bh, Color c) {
        for (int j = 0; j < bh; ++j)
            for (int i = 0; i < bw; ++i) put(x + i, y + j, c);
    }
};

// Copies a w x h area of a picture (row-major, pw wide) enlarged `scale` times.
void paste(Canvas& cv, const Color* src, int pw, int sx, int sy, int w, int h, int dx, int dy, int scale) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            cv.box(dx + x * scale, dy + y * scale, scale, scale, src[size_t(sy + y) * size_t(pw) + size_t(sx + x)]);
}

// A 3 x 5 font for the labels: digits and the comma.
void label(Canvas& cv, int x, int y, const std::string& text, Color c, int scale = 2) {
    static const char* glyph[11] = {"111101101101111", "010110010010111", "111001111100111", "111001111001111",
                                    "101101111001001", "111100111001111", "111100111101111", "111001001001001",
                                    "111101111101111", "111101111001111", "000000000010100"};
    for (char ch : text) {
        int g = ch == ',' ? 10 : (ch >= '0' && ch <= '9' ? ch - '0' : -1);
        if (g >= 0)
            for (int i = 0; i < 15; ++i)
                if (glyph[g][i] == '1') cv.box(x + (i % 3) * scale, y + (i / 3) * scale, scale, scale, c);
        x += 4 * scale;
    }
}

// The dish of a menu item as the counter shows it: the 32 x 48 dish place at (236, 83)
// filled with the counter colour, then every part masked-drawn in list order.
void draw_dish(mg::Screen& scr, const mg::Sheet& food, const std::u32string& parts) {
    scr.Box(236, 83, 267, 130, mg::kCounterTop);
    mg::draw_dish(scr, food, parts, 236, 83);
}

void contact_sheet(const std::string& data_dir, const std::string& out) {
    const int S = 4, cellw = 32 * S + 8, cellh = 32 * S + 24;
    struct Item {
        const mg::Sheet* sheet;
        mg::ArtCell cell;
    };
    mg::Sheet people = mg::load_sheet(data_dir + "/" + mg::kPeopleSheetName);
    mg::Sheet food = mg::load_sheet(data_dir + "/" + mg::kIngredientSheetName);
    std::vector<std::vector<Item>> rows;
    for (const auto& src : mg::kSheetSources) {
        const std::string path = mg::path_in(mg::path_in(data_dir, "art"), src.source);
        mg::ArtSheet art = mg::parse_art(mg::read_file(path, "sheet source"), path);
        const mg::Sheet* sheet = std::string(src.bmp) == mg::kPeopleSheetName ? &people : &food;
        // People and parts ten to a row, icons nine to a row, each kind on new rows.
        mg::ArtCell::Kind kind = mg::ArtCell::Cell;
        int per_row = 10;
        for (const mg::ArtCell& c : art.cells) {
            if (rows.empty() || c.kind != kind || int(rows.back().size()) == per_row) {
                if (!rows.empty() && c.kind != kind) rows.emplace_back();  // a gap between kinds
                rows.emplace_back();
                kind = c.kind;
                per_row = kind == mg::ArtCell::Icon ? 9 : 10;
            }
            rows.back().push_back({sheet, c});
        }
    }
    Canvas cv(10 * cellw + 8, int(rows.size()) * cellh + 8, mg::rgb(64, 64, 72));
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t i = 0; i < rows[r].size(); ++i) {
            const Item& it = rows[r][i];
            int x = 8 + int(i) * cellw, y = 8 + int(r) * cellh;
            std::string name = it.cell.kind == mg::ArtCell::Cell
                                   ? std::to_string(it.cell.x) + "," + std::to_string(it.cell.y)
                                   : std::to_string(it.cell.number);
            label(cv, x, y, name, it.cell.kind == mg::ArtCell::Icon ? mg::kYellow : mg::kWhite);
            cv.box(x, y + 14, 32 * S, 32 * S, mg::kBlack);
            paste(cv, it.sheet->px.data(), it.sheet->w, it.cell.x, it.cell.y, it.cell.w, it.cell.h, x, y + 14, S);
        }
    if (!mg::write_png(out, cv.px.data(), cv.w, cv.h)) throw std::runtime_error(out + ": cannot write");
}

void counter_mock(const std::string& data_dir, const std::string& out) {
    mg::GameData data = mg::read_data_file(data_dir + "/" + mg::kDataFileName, mg::decode_sjis);
    mg::Sheet people = mg::load_sheet(data_dir + "/" + mg::kPeopleSheetName);
    mg::Sheet food = mg::load_sheet(data_dir + "/" + mg::kIngredientSheetName);
    const int S = 3, per_row = 9, dw = 32 * S + 12, dh = 48 * S + 24;
    const int rows3 = (mg::kMenuItems + per_row - 1) / per_row;
    const int strip_y = 8 + rows3 * dh + 70;
    Canvas cv(std::max(per_row * dw, 220 * S) + 8, strip_y + 320 * S + 8, mg::rgb(64, 64, 72));
    mg::Screen scr;
    for (int i = 0; i < mg::kMenuItems; ++i) {
        draw_dish(scr, food, data.menu[size_t(i)].parts);
        int x = 8 + (i % per_row) * dw, y = 8 + (i / per_row) * dh;
        label(cv, x, y, std::to_string(i), mg::kWhite);
        paste(cv, scr.px.data(), mg::Screen::W, 236, 83, 32, 48, x, y + 14, S);
        paste(cv, scr.px.data(), mg::Screen::W, 236, 83, 32, 48, 8 + i * 34, 8 + rows3 * dh + 8, 1);
    }
    // The shop around the counter, as the game lays it out.
    scr.Cls();
    scr.Box(235, 66, 268, 299, mg::kCounterTop);
    scr.Box(269, 284, 615, 299, mg::kCounterTop);
    scr.Box(235, 300, 615, 307, mg::kCounterFront);
    scr.Box(243, 308, 607, 315, mg::kLightBlue);
    for (int k = 0; k < 4; ++k) {
        scr.Box(204 + 43 * k, 4, 237 + 43 * k, 37, mg::kBlack);
        mg::CellPos ic = mg::icon_cell(data.ingredient[size_t(k * 5 % 16)].icon);
        scr.BitBlt(205 + 43 * k, 5, 32, 32, food, ic.x, ic.y, mg::Rop::Copy);
    }
    const int shown[3] = {1, 14, 22};
    for (int s = 0; s < 3; ++s) {
        mg::Screen dish;
        draw_dish(dish, food, data.menu[size_t(shown[s])].parts);
        for (int y = 83; y <= 130; ++y)
            for (int x = 236; x <= 267; ++x) scr.PSet(x, y + 80 * s, dish.Point(x, y));
        scr.BitBlt(273, 83 + 80 * s, 32, 32, people, 96, 0, mg::Rop::Copy);
    }
    scr.BitBlt(199, 85, 32, 32, people, 0, 0, mg::Rop::Copy);          // the cook serving seat 0
    scr.BitBlt(167, 165, 32, 32, people, 32, 32, mg::Rop::Copy);       // the cook's first pose
    scr.BitBlt(199, 245, 32, 32, people, 128, 32, mg::Rop::Copy);      // bowing at seat 2
    scr.BitBlt(297, 83 + 160, 8, 8, people, 96, 32, mg::Rop::Invert);  // the apology mark
    paste(cv, scr.px.data(), mg::Screen::W, 160, 0, 220, 320, 8, strip_y, S);
    if (!mg::write_png(out, cv.px.data(), cv.w, cv.h)) throw std::runtime_error(out + ": cannot write");
}

}  // namespace

int main(int argc, char** argv) {
    std::string data_dir = argc > 1 ? argv[1] : "data";
    std::string out_dir = argc > 2 ? argv[2] : ".";
    try {
        contact_sheet(data_dir, out_dir + "/contact.png");
        counter_mock(data_dir, out_dir + "/counter.png");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "artview: %s\n", e.what());
        return 1;
    }
    std::printf("wrote %s/contact.png and %s/counter.png\n", out_dir.c_str(), out_dir.c_str());
    return 0;
}
