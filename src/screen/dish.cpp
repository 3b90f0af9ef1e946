/*
 * Draws ingredient-sheet cells through their masks, and dishes part by part, with later parts
 * drawn over earlier ones.
 */
#include "screen/dish.h"

namespace mg {

void masked_draw(Screen& s, const Sheet& food, int dx, int dy, CellPos mask, CellPos picture) {
    // Mask first: the picture's XOR then lands on the blacked-out shape.
    s.BitBlt(dx, dy, kCell, kCell, food, mask.x, mask.y, Rop::And);
    s.BitBlt(dx, dy, kCell, kCell, food, picture.x, picture.y, Rop::Invert);
}

void draw_dish(Screen& s, const Sheet& food, std::u32string_view parts, int x, int y) {
    for_each_dish_part(parts, [&](const DishPart& d) { masked_draw(s, food, x, y + d.dy, d.mask, d.picture); });
}

}  // namespace mg
