// How a dish is drawn on the counter: its parts one over the other in the order its parts
// list names them, each through its mask (cells.h); parts 17 and 18 sit 16 pixels lower.
// The counter, the art review and the icon all draw dishes this way.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/codes.h"
#include "screen/cells.h"
#include "screen/sheet.h"
#include "screen/surface.h"

namespace mg {

struct DishPart {
    uint8_t part = 0;
    CellPos picture;
    CellPos mask;
    int dy = 0;  // how far below the dish's top the part is drawn
};

constexpr DishPart dish_part(uint8_t p) {
    return {p, part_cell(p), part_mask_cell(p), (p == 17 || p == 18) ? 16 : 0};
}

// Calls f(DishPart) for every part of a dish's parts list, in drawing order.
template <class F>
void for_each_dish_part(std::u32string_view parts, F&& f) {
    for_each_part(parts, [&](uint8_t p) { f(dish_part(p)); });
}

// The masked draw of a 32 x 32 cell of the ingredient sheet at (dx, dy): the mask blacks
// the shape out, the picture is XORed into it.
void masked_draw(Screen& s, const Sheet& food, int dx, int dy, CellPos mask, CellPos picture);

// The dish of a parts list with its top-left corner at (x, y).
void draw_dish(Screen& s, const Sheet& food, std::u32string_view parts, int x, int y);

}  // namespace mg
