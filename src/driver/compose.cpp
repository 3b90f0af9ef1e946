// The client area as the window shows it: the window face, PicScreen's sunken border
// with the surface inside, and the visible labels over the surface.
#include "driver/compose.h"

#include <algorithm>

#include "shell/form1.h"

namespace mg {

namespace {

constexpr int kAreaX0 = kPicLeft + kPicBorder;  // the drawing area in client pixels
constexpr int kAreaY0 = kPicTop + kPicBorder;
constexpr Rect kArea{kAreaX0, kAreaY0, kAreaX0 + Screen::W, kAreaY0 + Screen::H};
constexpr Rect kClient{0, 0, kClientW, kClientH};

void fill(Color* out, Rect r, Color c) {
    r = intersect(r, kClient);
    for (int y = r.y0; y < r.y1; ++y) std::fill_n(out + (size_t(y) * kClientW + size_t(r.x0)), std::max(0, r.w()), c);
}

// One ring of a 3D edge around [x0, x1] x [y0, y1] (inclusive), drawn the way the window
// system draws it: the top and left lines in `top_left`, then the bottom and right lines
// in `bottom_right`, which take the top-right and bottom-left corner pixels.
void edge_ring(Color* out, Rect clip, int x0, int y0, int x1, int y1, Color top_left, Color bottom_right) {
    fill(out, intersect({x0, y0, x1, y0 + 1}, clip), top_left);
    fill(out, intersect({x0, y0, x0 + 1, y1}, clip), top_left);
    fill(out, intersect({x0, y1, x1 + 1, y1 + 1}, clip), bottom_right);
    fill(out, intersect({x1, y0, x1 + 1, y1 + 1}, clip), bottom_right);
}

Target target(Color* out, Rect clip) {
    Target t;
    t.px = out;
    t.w = kClientW;
    t.h = kClientH;
    t.clip_x0 = clip.x0;
    t.clip_y0 = clip.y0;
    t.clip_x1 = std::max(clip.x0, clip.x1);
    t.clip_y1 = std::max(clip.y0, clip.y1);
    return t;
}

// Where a label lies in the client area, cut to the drawing area.
Rect order_label_box(const OrderLabel& lbl) {
    const int x0 = kAreaX0 + lbl.Left, y0 = kAreaY0 + lbl.Top;
    return intersect({x0, y0, x0 + OrderLabel::W, y0 + OrderLabel::H}, kArea);
}

Rect title_label_box(const TitleLabel& lbl) {
    const int x0 = kAreaX0 + lbl.Left, y0 = kAreaY0 + lbl.Top;
    return intersect({x0, y0, x0 + lbl.Width(), y0 + lbl.Height()}, kArea);
}

void compose_order_label(const Form1& form, const OrderLabel& lbl, Color* out, Rect part) {
    const Rect area = intersect(kArea, part);
    const int x0 = kAreaX0 + lbl.Left;
    const int y0 = kAreaY0 + lbl.Top;
    const int x1 = x0 + OrderLabel::W - 1;  // inclusive
    const int y1 = y0 + OrderLabel::H - 1;
    // A single-line border drawn as a thin sunken edge around the control face.
    fill(out, intersect({x0, y0, x1 + 1, y1 + 1}, area), kLightGrey);
    edge_ring(out, area, x0, y0, x1, y1, kDarkGrey, kWhite);
    // Left-aligned text, one pixel clear of the border, cut at the label's inside.
    const Rect inside = intersect({x0 + 1, y0 + 1, x1, y1}, area);
    if (inside.empty()) return;
    form.fonts.draw(target(out, inside), x0 + 2, y0 + 1, lbl.Caption, Face::Gothic, points_to_px(9), false, kBlack);
}

void compose_title_label(const Form1& form, Color* out, Rect part) {
    const TitleLabel& lbl = form.LblTitle;
    // Transparent: only the glyphs show, cut at the label's own box and the drawing area.
    const Rect box = intersect(title_label_box(lbl), part);
    if (box.empty()) return;
    form.fonts.draw(target(out, box), kAreaX0 + lbl.Left, kAreaY0 + lbl.Top, lbl.Caption, Face::Mincho,
                    points_to_px(lbl.FontSize), true, rgb(255, 0, 0));
}

}  // namespace

void compose_client_part(const Form1& form, Color* out, Rect part) {
    part = intersect(part, kClient);
    if (part.empty()) return;
    // The window face around the drawing area; inside it the surface covers everything.
    fill(out, {part.x0, part.y0, part.x1, std::min(part.y1, kArea.y0)}, kWindowFace);
    fill(out, {part.x0, std::max(part.y0, kArea.y1), part.x1, part.y1}, kWindowFace);
    const int band_y0 = std::max(part.y0, kArea.y0), band_y1 = std::min(part.y1, kArea.y1);
    fill(out, {part.x0, band_y0, std::min(part.x1, kArea.x0), band_y1}, kWindowFace);
    fill(out, {std::max(part.x0, kArea.x1), band_y0, part.x1, band_y1}, kWindowFace);

    // PicScreen's sunken border: dark grey over black above and left, white outside light
    // grey below and right.
    const int x0 = kPicLeft, y0 = kPicTop;
    const int x1 = kPicLeft + kPicOuterW - 1, y1 = kPicTop + kPicOuterH - 1;
    edge_ring(out, part, x0, y0, x1, y1, kDarkGrey, kWhite);
    edge_ring(out, part, x0 + 1, y0 + 1, x1 - 1, y1 - 1, kBlack, kLightGrey);

    // The surface.
    const Screen& s = form.PicScreen;
    const Rect shown = intersect(part, kArea);
    for (int y = shown.y0; y < shown.y1; ++y)
        std::copy_n(s.px.begin() + (size_t(y - kAreaY0) * Screen::W + size_t(shown.x0 - kAreaX0)), shown.w(),
                    out + (size_t(y) * kClientW + size_t(shown.x0)));

    // The labels over it; those created at start-up lie above the title label.
    if (form.LblTitle.Visible) compose_title_label(form, out, part);
    for (const OrderLabel& lbl : form.LblOrder)
        if (lbl.Visible) compose_order_label(form, lbl, out, part);
}

void compose_client(const Form1& form, std::vector<Color>& out) {
    out.resize(size_t(kClientW) * kClientH);
    compose_client_part(form, out.data(), kClient);
}

Region Frame::update(Form1& form) {
    Region parts;
    for (const Rect& r : form.PicScreen.take_damage()) parts.add(offset(r, kAreaX0, kAreaY0));
    if (!composed_) {
        if (out_ == nullptr) px.resize(size_t(kClientW) * kClientH);
        composed_ = true;
        parts = {};
        parts.add(kClient);
    }

    // A label that changed in any way repaints where it was and where it is now.
    const TitleLabel& title = form.LblTitle;
    if (title.Visible != title_.Visible || title.Left != title_.Left || title.Top != title_.Top ||
        title.FontSize != title_.FontSize || title.Caption != title_.Caption) {
        if (title_.Visible) parts.add(title_label_box(title_));
        if (title.Visible) parts.add(title_label_box(title));
        title_ = title;
    }
    for (size_t i = 0; i < order_.size(); ++i) {
        const OrderLabel& lbl = form.LblOrder[i];
        OrderLabel& was = order_[i];
        if (lbl.Visible != was.Visible || lbl.Left != was.Left || lbl.Top != was.Top || lbl.Caption != was.Caption) {
            if (was.Visible) parts.add(order_label_box(was));
            if (lbl.Visible) parts.add(order_label_box(lbl));
            was = lbl;
        }
    }

    Color* out = out_ != nullptr ? out_ : px.data();
    for (const Rect& r : parts) compose_client_part(form, out, r);
    return parts;
}

}  // namespace mg
