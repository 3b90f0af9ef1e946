// The sprite sheets' pictures as text, and the builder that turns them into sheets.
//
// The art lives in data/art: one palette shared by both sheets (palette.txt) and one
// source per sheet (human.txt, syokuzai.txt). tools/sheetc builds the BMP files from
// them, and the tests rebuild the sheets the same way to check the shipped files.
//
// Palette: one entry per line, "<char> <RRGGBB> <name>". '.' is the background and
// must be black; no other entry may be black, so that every mask matches its picture.
//
// Sheet source:
//   size <w> <h>            the sheet's size in pixels (first directive)
//   cell <x> <y> <label>    a picture whose top-left corner is (x, y)
//   icon <n> <label>        an ingredient icon: cell (n mod 9, n div 9) of 32 x 32
//   part <p> <label>        a dish part: cell (p mod 10, p div 10) of 32 x 32; its mask
//                           is derived and written 96 pixels below
// Each directive is followed by the picture's rows, one character per pixel, and a
// blank line. Lines starting with '#' are comments. Whatever no cell covers is black.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "screen/cells.h"
#include "screen/palette.h"
#include "screen/sheet.h"

namespace mg {


struct ArtPalette {
    std::array<bool, 128> defined{};
    std::array<Color, 128> color{};
};

// One picture of a sheet source, as read.
struct ArtCell {
    enum Kind { Cell, Icon, Part };
    Kind kind = Cell;
    int number = 0;  // icon or part number
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    std::string label;
    std::vector<std::string> rows;
    int line = 0;  // where the directive stands in the source
};

struct ArtSheet {
    int w = 0;
    int h = 0;
    std::vector<ArtCell> cells;
};

// Parsers and the builder throw std::runtime_error with "<name>:<line>: <problem>".
ArtPalette parse_palette(std::string_view text, const std::string& name);
ArtSheet parse_art(std::string_view text, const std::string& name);
Sheet build_sheet(const ArtPalette& palette, const ArtSheet& art, const std::string& name);

// Reads <art_dir>/palette.txt and <art_dir>/<source> and builds the sheet.
Sheet build_sheet_from_dir(const std::string& art_dir, const std::string& source);

// The two sheets: the source in data/art and the BMP file the game loads.
struct SheetSource {
    const char* source;
    const char* bmp;
};
constexpr std::array<SheetSource, 2> kSheetSources = {{
    {"human.txt", "mg-human.bmp"},
    {"syokuzai.txt", "mg-syokuzai.bmp"},
}};

}  // namespace mg
