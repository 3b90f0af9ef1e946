// The text labels that lie over the drawing surface. They are not drawn into the
// surface: the presenter composes them over it every time the window is shown.
#pragma once

#include <cstdint>
#include <string>

namespace mg {

// The title logo: a self-sizing label with centred red bold Mincho text and a
// transparent background. When its font grows it keeps its top edge and its
// horizontal centre.
struct TitleLabel {
    std::u32string Caption = U"～ モグリコ ～";
    int16_t FontSize = 9;   // points
    int Left = 8;           // position on PicScreen's drawing area
    int Top = 8;
    bool Visible = false;

    // Width and height in pixels at the current font size.
    int Width() const;
    int Height() const;
    // Sets the font size, keeping the horizontal centre: the label resizes to its text.
    void SetFontSize(int16_t points);

    // The horizontal centre, doubled so that it stays exact when a width is odd, and
    // the left edge SetFontSize last gave the label. A Left set by hand since then
    // moves the centre with it.
    int centre2 = 0;
    int sized_left = kUnsized;
    static constexpr int kUnsized = -(1 << 30);
};

// An order label: 57 x 15 pixels, opaque, with a single-line border and 9-point
// Gothic text, dark on the control-face grey.
struct OrderLabel {
    static constexpr int W = 57;
    static constexpr int H = 15;
    std::u32string Caption = U"LblOrder";
    int Left = 0;
    int Top = 0;
    bool Visible = false;
};

}  // namespace mg
