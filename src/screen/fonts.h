// Japanese text through FreeType, from the two face files the front-end found: a
// fixed-pitch Gothic for the surface and the order labels, and a Mincho for the title
// logo. Text is laid out on fixed cells: a half-width character (ASCII, half-width kana)
// is half the pixel size wide, every other character the full pixel size. Rendered
// glyphs are cached, so a glyph is rasterized once per face, size and boldness.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/platform.h"
#include "screen/palette.h"
#include "screen/rect.h"

namespace mg {

enum class Face { Gothic, Mincho };

// A clipping rectangle and the pixels to draw into (row-major, 0x00RRGGBB).
struct Target {
    Color* px = nullptr;
    int w = 0;       // row length
    int h = 0;
    int clip_x0 = 0, clip_y0 = 0, clip_x1 = 0, clip_y1 = 0;  // inclusive-exclusive [x0, x1)
};

class Fonts {
public:
    Fonts();
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // Opens the two faces. Throws StartupError naming the file that cannot be opened.
    // Loading again keeps the faces already open.
    void load(const FontFile& gothic, const FontFile& mincho);
    bool loaded() const;

    // Takes another file for a loaded face: the browser starts the game on a part of the
    // Gothic and hands it the whole face once it has arrived. The face's glyphs are then
    // drawn from the new file. Returns false, keeping the face it has, when the file cannot
    // be opened.
    bool replace(Face which, const FontFile& file);

    // Whether a loaded face has a glyph for every character of a text that shows ink (blanks
    // and control characters need none).
    bool covers(Face which, std::u32string_view text) const;

    // Width in pixels of a text on the fixed cells at a pixel size.
    static int text_width(std::u32string_view text, int px_size);
    // Whether a character takes a half-width cell.
    static bool half_width(char32_t ch);

    // Draws text with the top-left corner of its first cell at (x, y): only glyph
    // pixels change. Returns the x after the text. With `ink`, the boxes of the glyphs
    // drawn, cut to the clipping rectangle, are added to it.
    int draw(const Target& t, int x, int y, std::u32string_view text, Face face, int px_size,
             bool bold, Color color, Rect* ink = nullptr) const;

    // Rasterizes the glyphs of a text that are not in the cache yet, without drawing
    // anything: for text that must later be drawn in a hurry.
    void prepare(std::u32string_view text, Face face, int px_size, bool bold) const;

    // How many glyphs have been rasterized so far. Every glyph is rasterized once per
    // face, size and boldness and then drawn from the cache.
    size_t rasterized() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace mg
