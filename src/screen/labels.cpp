// The title label's self-sizing: its size is the extent of its caption on the fixed
// character cells at its font size.
#include "screen/labels.h"

#include "screen/fonts.h"
#include "screen/surface.h"

namespace mg {

namespace {

// Division rounding towards minus infinity, so that a label left of the origin keeps
// its centre like any other.
int floor_half(int n) { return n >= 0 ? n / 2 : -((1 - n) / 2); }

}  // namespace

int TitleLabel::Width() const { return Fonts::text_width(Caption, points_to_px(FontSize)); }

int TitleLabel::Height() const { return points_to_px(FontSize); }

void TitleLabel::SetFontSize(int16_t points) {
    if (Left != sized_left) centre2 = 2 * Left + Width();
    FontSize = points;
    Left = floor_half(centre2 - Width());
    sized_left = Left;
}

}  // namespace mg
