// Composes what the window shows: the window face, PicScreen's sunken border, the
// surface, and the visible labels over it, clipped to the drawing area.
#pragma once

#include <array>
#include <vector>

#include "screen/labels.h"
#include "screen/palette.h"
#include "screen/rect.h"

namespace mg {

struct Form1;

// Fills `out` with the kClientW x kClientH client area (row-major, 0x00RRGGBB).
void compose_client(const Form1& form, std::vector<Color>& out);

// Composes only the pixels of `part` (client coordinates) into `out`, which holds a
// whole client area; they come out exactly as compose_client makes them.
void compose_client_part(const Form1& form, Color* out, Rect part);

// The client area as the window last showed it. Between two updates it remembers the
// labels it composed; together with the surface's damage that tells which part of the
// picture has changed, and only that part is composed again.
struct Frame {
    std::vector<Color> px;  // kClientW x kClientH, once the first update has run

    // Composes into these pixels from now on instead of px: kClientW x kClientH in rows of
    // kClientW, such as the window's own pixels when they are laid out that way; nullptr
    // goes back to px. The next update composes everything.
    void compose_into(Color* pixels) {
        out_ = pixels;
        composed_ = false;
    }
    // The pixels composed into.
    const Color* pixels() const { return out_ != nullptr ? out_ : px.data(); }

    // Brings the pixels up to date with the form and returns the client rectangles that
    // changed: the whole area on the first update, none when nothing did. Takes the
    // surface's damage.
    Region update(Form1& form);

private:
    Color* out_ = nullptr;
    bool composed_ = false;
    TitleLabel title_;
    std::array<OrderLabel, 3> order_;
};

}  // namespace mg
