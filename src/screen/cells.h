// Where the pictures lie on the ingredient sheet: ingredient icons on a grid of nine
// 32 x 32 cells a row, dish parts on a grid of ten, each part's mask 96 pixels below the
// part, except that part 22 is drawn through the mask of part 12.
#pragma once

namespace mg {

// Pixel position of the top-left corner of a cell of the ingredient sheet.
struct CellPos {
    int x = 0;
    int y = 0;
};

constexpr int kCell = 32;        // a cell's side
constexpr int kMaskOffset = 96;  // from a part to its mask

constexpr CellPos icon_cell(int n) { return {(n % 9) * kCell, (n / 9) * kCell}; }
constexpr CellPos part_cell(int p) { return {(p % 10) * kCell, (p / 10) * kCell}; }
constexpr CellPos part_mask_cell(int p) {
    return p == 22 ? part_mask_cell(12) : CellPos{part_cell(p).x, part_cell(p).y + kMaskOffset};
}

}  // namespace mg
