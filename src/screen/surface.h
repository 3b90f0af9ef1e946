// The drawing surface PicScreen: a persistent 636 x 396 24-bit image with the drawing
// state that persists between calls (text colour, font size, bold, fill colour and the
// current point). Everything is clipped at the edges of the image.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "screen/palette.h"
#include "screen/rect.h"
#include "screen/sheet.h"

namespace mg {

class Fonts;

// Raster operations of a block transfer.
enum class Rop { Copy, And, Invert };  // SRCCOPY, SRCAND, SRCINVERT

struct Screen {
    static constexpr int W = 636;
    static constexpr int H = 396;

    std::vector<Color> px = std::vector<Color>(size_t(W) * H, kBlack);

    // Drawing state.
    Color ForeColor = kBlack;
    int16_t FontSize = 9;  // points: 9 or 24
    bool FontBold = false;
    Color FillColor = kWhite;
    int16_t CurrentX = 0;
    int16_t CurrentY = 0;

    // The fonts used by Print; set once at start-up. Print draws nothing without them.
    const Fonts* fonts = nullptr;

    // The part of the image that drawing may have changed since the last take_damage():
    // every drawing call below adds the box it drew into, cut to the image. The window
    // composes and shows only this part again.
    Region damage;
    Region take_damage() {
        const Region r = damage;
        damage = {};
        return r;
    }

    Color Point(int x, int y) const;  // kBlack outside the image
    void PSet(int x, int y, Color c);

    // Every pixel black; the current point back to (0, 0).
    void Cls();
    // Filled box with both corners included, in any corner order.
    void Box(int x1, int y1, int x2, int y2, Color c);
    // A line from the current point to (x, y) that leaves out its end pixel, like a
    // GDI LineTo; the current point becomes (x, y).
    void LineTo(int x, int y, Color c);
    // The same from (x1, y1).
    void Line(int x1, int y1, int x2, int y2, Color c);
    // A circle of radius r around (cx, cy): outline in `outline`, filled with FillColor.
    void Circle(int cx, int cy, int r, Color outline);
    // Prints text at the current point in the current colour, size and boldness, with
    // a transparent background; the current point moves right past the text.
    void Print(std::u32string_view text);
    // Block transfer of a w x h rectangle of a sheet; the parts of the source outside
    // the sheet and of the destination outside the image are left out.
    void BitBlt(int dx, int dy, int w, int h, const Sheet& src, int sx, int sy, Rop rop);

private:
    void touch(Rect r) { damage.add(intersect(r, {0, 0, W, H})); }
    // A pixel without its damage, for the callers that add their whole box at once.
    void set(int x, int y, Color c) {
        if (x >= 0 && y >= 0 && x < W && y < H) px[size_t(y) * W + size_t(x)] = c;
    }
};

// Pixel size of a font at `points` on a 96 dpi screen: 9 pt -> 12 px, 24 pt -> 32 px.
constexpr int points_to_px(int points) { return (points * 96 + 36) / 72; }

}  // namespace mg
