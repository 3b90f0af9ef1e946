// The client area as the window shows it: the window face, PicScreen's sunken border
// with the surface inside, and the visible labels over the surface.
#include "screen/compose.h"

#include <algorithm>

#include "shell/form1.h"

namespace mg {

namespace {

constexpr int kAreaX0 = kPicLeft + kPicBorder;  // the drawing area in client pixels
constexpr int kAreaY0 = kPicTop + kPicBorder;
constexpr int kAreaX1 = kAreaX0 + Screen::W;    // exclusive
constexpr int kAreaY1 = kAreaY0 + Screen::H;

struct Rect {
    int x0, y0, x1, y1;  // [x0, x1) x [y0, y1)
};

Rect intersect(Rect a, Rect b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

void fill(std::vector<Color>& out, Rect r, Color c) {
    r = intersect(r, {0, 0, kClientW, kClientH});
    for (int y = r.y0; y < r.y1; ++y)
        std::fill_n(out.begin() + (size_t(y) * kClientW + size_t(r.x0)), std::max(0, r.x1 - r.x0), c);
}

// One ring of a 3D edge around [x0, x1] x [y0, y1] (inclusive), drawn the way the window
// system draws it: the top and left lines in `top_left`, then the bottom and right lines
// in `bottom_right`, which take the top-right and bottom-left corner pixels.
void edge_ring(std::vector<Color>& out, Rect clip, int x0, int y0, int x1, int y1, Color top_left,
               Color bottom_right) {
    fill(out, intersect({x0, y0, x1, y0 + 1}, clip), top_left);
    fill(out, intersect({x0, y0, x0 + 1, y1}, clip), top_left);
    fill(out, intersect({x0, y1, x1 + 1, y1 + 1}, clip), bottom_right);
    fill(out, intersect({x1, y0, x1 + 1, y1 + 1}, clip), bottom_right);
}

Target target(std::vector<Color>& out, Rect clip) {
    Target t;
    t.px = out.data();
    t.w = kClientW;
    t.h = kClientH;
    t.clip_x0 = clip.x0;
    t.clip_y0 = clip.y0;
    t.clip_x1 = std::max(clip.x0, clip.x1);
    t.clip_y1 = std::max(clip.y0, clip.y1);
    return t;
}

void compose_order_label(const Form1& form, const OrderLabel& lbl, std::vector<Color>& out) {
    const Rect area{kAreaX0, kAreaY0, kAreaX1, kAreaY1};
    const int x0 = kAreaX0 + lbl.Left;
    const int y0 = kAreaY0 + lbl.Top;
    const int x1 = x0 + OrderLabel::W - 1;  // inclusive
    const int y1 = y0 + OrderLabel::H - 1;
    // A single-line border drawn as a thin sunken edge around the control face.
    fill(out, intersect({x0, y0, x1 + 1, y1 + 1}, area), kLightGrey);
    edge_ring(out, area, x0, y0, x1, y1, kDarkGrey, kWhite);
    // Left-aligned text, one pixel clear of the border, cut at the label's inside.
    const Rect inside = intersect({x0 + 1, y0 + 1, x1, y1}, area);
    form.fonts.draw(target(out, inside), x0 + 2, y0 + 1, lbl.Caption, Face::Gothic, points_to_px(9),
                    false, kBlack);
}

void compose_title_label(const Form1& form, std::vector<Color>& out) {
    const TitleLabel& lbl = form.LblTitle;
    const int x0 = kAreaX0 + lbl.Left;
    const int y0 = kAreaY0 + lbl.Top;
    // Transparent: only the glyphs show, cut at the label's own box and the drawing area.
    const Rect box = intersect({x0, y0, x0 + lbl.Width(), y0 + lbl.Height()},
                               {kAreaX0, kAreaY0, kAreaX1, kAreaY1});
    form.fonts.draw(target(out, box), x0, y0, lbl.Caption, Face::Mincho, points_to_px(lbl.FontSize),
                    true, rgb(255, 0, 0));
}

}  // namespace

void compose_client(const Form1& form, std::vector<Color>& out) {
    out.assign(size_t(kClientW) * kClientH, kWindowFace);

    // PicScreen's sunken border: dark grey over black above and left, white outside light
    // grey below and right.
    const Rect whole{0, 0, kClientW, kClientH};
    const int x0 = kPicLeft, y0 = kPicTop;
    const int x1 = kPicLeft + kPicOuterW - 1, y1 = kPicTop + kPicOuterH - 1;
    edge_ring(out, whole, x0, y0, x1, y1, kDarkGrey, kWhite);
    edge_ring(out, whole, x0 + 1, y0 + 1, x1 - 1, y1 - 1, kBlack, kLightGrey);

    // The surface.
    const Screen& s = form.PicScreen;
    for (int y = 0; y < Screen::H; ++y)
        std::copy_n(s.px.begin() + size_t(y) * Screen::W, Screen::W,
                    out.begin() + (size_t(kAreaY0 + y) * kClientW + kAreaX0));

    // The labels over it; those created at start-up lie above the title label.
    if (form.LblTitle.Visible) compose_title_label(form, out);
    for (const OrderLabel& lbl : form.LblOrder)
        if (lbl.Visible) compose_order_label(form, lbl, out);
}

}  // namespace mg
