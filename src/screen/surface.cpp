/*
 * Drawing primitives on the screen's row-major W x H pixels, which report the rectangle they
 * change through touch. The pen position CurrentX/CurrentY is shared: LineTo starts and ends it,
 * Line sets it first, Print advances it, and Cls resets it to the origin.
 */
#include "screen/surface.h"

#include <algorithm>
#include <cstdlib>

#include "screen/fonts.h"

namespace mg {

Color Screen::Point(int x, int y) const {
    // Outside the picture reads as black.
    if (x < 0 || y < 0 || x >= W || y >= H) return kBlack;
    return px[size_t(y) * W + size_t(x)];
}

void Screen::PSet(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= W || y >= H) return;
    px[size_t(y) * W + size_t(x)] = c;
    touch({x, y, x + 1, y + 1});
}

void Screen::Cls() {
    std::fill(px.begin(), px.end(), kBlack);
    touch({0, 0, W, H});
    CurrentX = 0;
    CurrentY = 0;
}

// Corners are inclusive and may come in any order: Box(5, 5, 2, 2) fills 2..5 on both axes and
// touches {2, 2, 6, 6}.
void Screen::Box(int x1, int y1, int x2, int y2, Color c) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, W - 1);
    y2 = std::min(y2, H - 1);
    if (x1 > x2 || y1 > y2) return;  // wholly outside the image
    touch({x1, y1, x2 + 1, y2 + 1});
    for (int y = y1; y <= y2; ++y) {
        Color* row = &px[size_t(y) * W];
        std::fill(row + x1, row + x2 + 1, c);
    }
}

void Screen::LineTo(int x, int y, Color c) {
    // Bresenham from the current point, leaving out the end pixel.
    int x0 = CurrentX, y0 = CurrentY;
    // A zero-length line touches nothing.
    if (x0 != x || y0 != y) touch({std::min(x0, x), std::min(y0, y), std::max(x0, x) + 1, std::max(y0, y) + 1});
    const int dx = std::abs(x - x0), sx = x0 < x ? 1 : -1;
    const int dy = -std::abs(y - y0), sy = y0 < y ? 1 : -1;
    int err = dx + dy;
    // The end pixel is left out. From (0, 0) to (2, 1): dx = 2, dy = -1, err = 1, giving the
    // pixels (0, 0) and (1, 1). A diagonal step moves both x and y in one pass.
    while (!(x0 == x && y0 == y)) {
        set(x0, y0, c);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
    // The pen is kept as 16 bits.
    CurrentX = int16_t(x);
    CurrentY = int16_t(y);
}

void Screen::Line(int x1, int y1, int x2, int y2, Color c) {
    CurrentX = int16_t(x1);
    CurrentY = int16_t(y1);
    LineTo(x2, y2, c);
}

void Screen::Circle(int cx, int cy, int r, Color outline) {
    // A disc of the pixels whose centres lie within r + 1/2 of the centre; its rim
    // (the pixels with a 4-neighbour outside the disc) takes the outline colour.
    const int lim = r * r + r;
    auto inside = [&](int dx, int dy) { return dx * dx + dy * dy <= lim; };
    if (r >= 0) touch({cx - r, cy - r, cx + r + 1, cy + r + 1});
    for (int dy = -r; dy <= r; ++dy) {
        for (int dx = -r; dx <= r; ++dx) {
            if (!inside(dx, dy)) continue;
            const bool rim = !inside(dx + 1, dy) || !inside(dx - 1, dy) || !inside(dx, dy + 1) ||
                             !inside(dx, dy - 1);
            set(cx + dx, cy + dy, rim ? outline : FillColor);
        }
    }
}

void Screen::Print(std::u32string_view text) {
    const int size = points_to_px(FontSize);
    // Without fonts the pen still advances by the text's width.
    if (fonts != nullptr) {
        Target t{px.data(), W, H, 0, 0, W, H};
        Rect ink;
        fonts->draw(t, CurrentX, CurrentY, text, Face::Gothic, size, FontBold, ForeColor, &ink);
        touch(ink);
    }
    CurrentX = int16_t(CurrentX + Fonts::text_width(text, size));
}

void Screen::BitBlt(int dx, int dy, int w, int h, const Sheet& src, int sx, int sy, Rop rop) {
    // The part of the block that lies inside both the sheet and the image, as offsets
    // into the block.
    const int i0 = std::max({0, -dx, -sx}), j0 = std::max({0, -dy, -sy});
    const int i1 = std::min({w, W - dx, src.w - sx}), j1 = std::min({h, H - dy, src.h - sy});
    if (i0 >= i1 || j0 >= j1) return;
    touch({dx + i0, dy + j0, dx + i1, dy + j1});
    const int n = i1 - i0;
    for (int j = j0; j < j1; ++j) {
        Color* d = &px[size_t(dy + j) * W + size_t(dx + i0)];
        const Color* s = &src.px[size_t(sy + j) * size_t(src.w) + size_t(sx + i0)];
        switch (rop) {
            case Rop::Copy:
                std::copy_n(s, n, d);
                break;
            // And keeps only the bits set in both pixels, and Invert XORs the sheet's pixel into
            // the picture.
            case Rop::And:
                for (int i = 0; i < n; ++i) d[i] &= s[i];
                break;
            case Rop::Invert:
                for (int i = 0; i < n; ++i) d[i] ^= s[i];
                break;
        }
    }
}

}  // namespace mg
