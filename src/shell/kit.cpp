// The small drawing procedures that every screen uses: a line of text, a raised panel,
// an ingredient panel's lamp, and showing the surface.
#include "shell/form1.h"

namespace mg {

void Form1::lprint(int16_t Ix, int16_t Iy, std::u32string_view Lps) {
    PicScreen.CurrentX = Ix;
    PicScreen.CurrentY = Iy;
    PicScreen.Print(Lps);
}

void Form1::panelbox(int16_t Ix, int16_t Iy, int16_t Sx, int16_t Sy) {
    Screen& s = PicScreen;
    s.Line(Ix, Iy + Sy, Ix, Iy, kWhite);
    s.LineTo(Ix + Sx, Iy, kWhite);
    s.LineTo(Ix + Sx, Iy + Sy, kDarkGrey);
    s.LineTo(Ix, Iy + Sy, kDarkGrey);
    s.Box(Ix + 1, Iy + 1, Ix + Sx - 1, Iy + Sy - 1, kLightGrey);
}

void Form1::ip_led(uint8_t Ipn, int16_t Sw) {
    PicScreen.FillColor = palette(4 - 8 * Sw);
    PicScreen.Circle(6, 72 + 80 * Ipn, 4, palette(-4 * Sw));
}

void Form1::refresh() {
    if (host.refresh) host.refresh();
}

}  // namespace mg
