// What the window shows: the window face, PicScreen's sunken border, the surface and the
// labels composed over it; and the frame that composes again only what changed, yet
// always equals the client area composed from scratch.
#include <gtest/gtest.h>

#include <random>

#include "driver/compose.h"
#include "support/support.h"

namespace mg {
namespace {

constexpr int kAreaX = 10;  // the drawing area's top-left corner in the client area
constexpr int kAreaY = 10;
constexpr Color kRed = rgb(255, 0, 0);

class Compose : public ::testing::Test {
protected:
    test::Game g;
    std::unique_ptr<Form1>& f = g.f;
    std::vector<Color> out;

    Compose() {
        // A surface whose every pixel tells where it came from, with no grey, red or black.
        for (int y = 0; y < Screen::H; ++y)
            for (int x = 0; x < Screen::W; ++x) f->PicScreen.PSet(x, y, surface_pixel(x, y));
        // No label over it: the tests show those they look at.
        f->LblTitle.Visible = false;
    }
    static Color surface_pixel(int x, int y) { return rgb(x % 200 + 1, y % 200 + 1, 37 + x / 200 + 4 * (y / 200)); }

    void compose() { compose_client(*f, out); }
    Color at(int x, int y) const { return out[size_t(y) * kClientW + size_t(x)]; }
    // Client pixels in [x1, x2] x [y1, y2] of colour c.
    int count(int x1, int y1, int x2, int y2, Color c) const {
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) n += at(x, y) == c;
        return n;
    }
    // Client pixels in [x1, x2] x [y1, y2] that differ from the surface below them.
    int changed(int x1, int y1, int x2, int y2) const {
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) n += at(x, y) != surface_pixel(x - kAreaX, y - kAreaY);
        return n;
    }
    void expect_border_intact() const {
        for (int y = 10; y <= 405; ++y) {
            ASSERT_EQ(at(9, y), kBlack) << y;
            ASSERT_EQ(at(646, y), kLightGrey) << y;
            ASSERT_EQ(at(647, y), kWhite) << y;
        }
        for (int x = 10; x <= 645; ++x) {
            ASSERT_EQ(at(x, 9), kBlack) << x;
            ASSERT_EQ(at(x, 406), kLightGrey) << x;
        }
    }
};

TEST_F(Compose, FaceAndSunkenBorderAroundTheSurface) {
    compose();
    ASSERT_EQ(out.size(), size_t(kClientW) * kClientH);
    struct Pt {
        int x, y;
        Color c;
    } pts[] = {
        // the window face all round
        {0, 0, kWindowFace}, {655, 415, kWindowFace}, {7, 200, kWindowFace}, {648, 200, kWindowFace},
        {300, 7, kWindowFace}, {300, 408, kWindowFace}, {648, 408, kWindowFace},
        // outer ring: dark grey above and left, white below and right with their corners
        {8, 8, kDarkGrey}, {646, 8, kDarkGrey}, {647, 8, kWhite}, {8, 406, kDarkGrey}, {8, 407, kWhite},
        {300, 8, kDarkGrey}, {8, 200, kDarkGrey}, {300, 407, kWhite}, {647, 200, kWhite}, {647, 407, kWhite},
        // inner ring: black above and left, light grey below and right
        {9, 9, kBlack}, {645, 9, kBlack}, {646, 9, kLightGrey}, {9, 405, kBlack}, {9, 406, kLightGrey},
        {300, 9, kBlack}, {9, 200, kBlack}, {300, 406, kLightGrey}, {646, 200, kLightGrey}, {646, 406, kLightGrey},
    };
    for (const Pt& p : pts) EXPECT_EQ(at(p.x, p.y), p.c) << "(" << p.x << ", " << p.y << ")";
    expect_border_intact();
    EXPECT_EQ(count(0, 0, 655, 7, kWindowFace), 656 * 8);
    EXPECT_EQ(count(0, 408, 655, 415, kWindowFace), 656 * 8);
}

TEST_F(Compose, SurfaceFillsTheDrawingAreaAndHiddenLabelsShowNothing) {
    f->LblTitle.Visible = false;
    f->LblOrder[0].Visible = false;
    compose();
    EXPECT_EQ(changed(10, 10, 645, 405), 0);
}

TEST_F(Compose, OrderLabelIsAnOpaqueBorderedFaceWithItsTextInside) {
    OrderLabel& lbl = f->LblOrder[1];
    lbl.Visible = true;
    lbl.Caption = U"ＡＢＣＤＥＦ";  // 72 pixels of text in a 57-pixel label
    compose();
    const int x0 = kAreaX + 371, y0 = kAreaY + 162, x1 = x0 + 56, y1 = y0 + 14;
    // The single-line border: dark above and left, light below and right.
    EXPECT_EQ(count(x0, y0, x1 - 1, y0, kDarkGrey), 56);
    EXPECT_EQ(count(x0, y0, x0, y1 - 1, kDarkGrey), 14);
    EXPECT_EQ(count(x0, y1, x1, y1, kWhite), 57);
    EXPECT_EQ(count(x1, y0, x1, y1, kWhite), 15);
    // Opaque: no surface pixel shows inside; the text is black, the rest the face.
    const int inside = 55 * 13;
    const int black = count(x0 + 1, y0 + 1, x1 - 1, y1 - 1, kBlack);
    EXPECT_GT(black, 20);
    EXPECT_EQ(count(x0 + 1, y0 + 1, x1 - 1, y1 - 1, kLightGrey) + black, inside);
    // Left-aligned a pixel clear of the border; the overflow is cut at the border.
    EXPECT_EQ(count(x0 + 1, y0 + 1, x0 + 1, y1 - 1, kBlack), 0);
    EXPECT_GT(count(x0 + 2, y0 + 1, x0 + 5, y1 - 1, kBlack), 0);
    EXPECT_GT(count(x1 - 3, y0 + 1, x1 - 1, y1 - 1, kBlack), 0);
    // Nothing around the label changes, and the other labels stay hidden.
    EXPECT_EQ(changed(10, 10, 645, 405) , 57 * 15);
    EXPECT_EQ(changed(x0, y0, x1, y1), 57 * 15);
}

TEST_F(Compose, LabelsAreCutAtTheDrawingAreaLeavingTheBorder) {
    OrderLabel& lbl = f->LblOrder[2];
    lbl.Visible = true;
    lbl.Caption = U"ABCDEFGH";
    lbl.Left = 600;  // 21 pixels stick out to the right
    lbl.Top = 390;   // and 9 below
    f->LblTitle.Visible = true;
    f->LblTitle.Left = -40;
    f->LblTitle.Top = -20;
    f->LblTitle.SetFontSize(75);  // 100-pixel cells: far wider than the drawing area
    compose();
    expect_border_intact();
    EXPECT_GT(count(10, 10, 645, 405, kRed), 1000);
    EXPECT_EQ(count(0, 0, 655, 9, kRed) + count(0, 0, 9, 415, kRed) + count(646, 0, 655, 415, kRed), 0);
    // The visible part of the order label: its face and the top and left border only.
    EXPECT_EQ(at(610, 400), kDarkGrey);
    EXPECT_EQ(at(645, 400), kDarkGrey);
    EXPECT_EQ(at(611, 405), kLightGrey);
}

TEST_F(Compose, TitleLabelIsTransparentRedTextInItsOwnBox) {
    TitleLabel& t = f->LblTitle;
    t.Visible = true;
    t.SetFontSize(24);
    t.Left = 100;
    const int x0 = kAreaX + t.Left, y0 = kAreaY + t.Top;
    compose();
    const int red_and_blend = changed(x0, y0, x0 + t.Width() - 1, y0 + t.Height() - 1);
    EXPECT_GT(count(x0, y0, x0 + t.Width() - 1, y0 + t.Height() - 1, kRed), 100);
    // Transparent: most of the box still shows the surface, and nothing outside changes.
    EXPECT_LT(red_and_blend, t.Width() * t.Height() / 2);
    EXPECT_EQ(changed(10, 10, 645, 405), red_and_blend);
}

// Whether every pixel that differs between two client areas lies in the region.
bool covers(const Region& region, const std::vector<Color>& a, const std::vector<Color>& b) {
    for (int y = 0; y < kClientH; ++y)
        for (int x = 0; x < kClientW; ++x) {
            const size_t i = size_t(y) * kClientW + size_t(x);
            if (a[i] == b[i]) continue;
            bool in = false;
            for (const Rect& r : region) in = in || test::contains(r, {x, y, x + 1, y + 1});
            if (!in) return false;
        }
    return true;
}

// A run through the title, a shop day with random keys, the results and back, played
// through the driver, with the frame brought up to date wherever the window would be: at
// every refresh within a handler and after every key and timer event. After each update
// the frame must equal the client area composed from scratch, and only the rectangles it
// returned may have changed.
TEST(Frame, AlwaysShowsExactlyTheComposedClientArea) {
    test::Game g;
    Form1& f = *g.f;
    Frame frame;
    std::vector<Color> whole, before;
    int updates = 0, quiet = 0;
    const auto present = [&] {
        before = frame.px;
        const Region parts = frame.update(f);
        compose_client(f, whole);
        ASSERT_TRUE(frame.px == whole) << "after update " << updates;
        if (updates == 0) {
            ASSERT_EQ(parts.n, 1);
            EXPECT_EQ(parts.rects[0], (Rect{0, 0, kClientW, kClientH}));
        } else {
            ASSERT_TRUE(covers(parts, before, frame.px)) << "a change outside " << test::rect_text(parts.bounds());
        }
        quiet += parts.empty();
        ++updates;
    };
    f.host.refresh = present;
    // The next timer event, as the window's event loop fires it, and the frame after it.
    const auto next_event = [&] {
        g.now = g.driver.next_due(g.now);
        g.driver.fire_due(g.now);
        present();
    };
    const auto key = [&](int16_t code) {
        g.key(code);
        present();
    };

    std::mt19937 keys(7);
    const int16_t key_set[] = {kVkLeft, kVkUp, kVkRight, kVkDown, kVkSpace, kVkLeft, kVkUp, kVkRight};
    f.title_prepare();
    present();
    for (int i = 0; i < 30; ++i) {  // the logo grows and the book opens
        next_event();
        if (HasFatalFailure()) return;
    }
    key(kVkSpace);
    for (int t = 0; f.TmrSystem.Enabled && t < 2000; ++t) {
        next_event();
        if (keys() % 3 == 0) key(key_set[keys() % std::size(key_set)]);
        if (HasFatalFailure()) return;
    }
    EXPECT_FALSE(f.TmrSystem.Enabled);
    key(kVkSpace);  // back to the title
    next_event();
    EXPECT_GT(quiet, 0);  // some updates had nothing to do
    EXPECT_GT(updates - quiet, 1000);
}

TEST(Frame, ChangesNothingWhenNothingChangedAndRepaintsAMovedLabelAtBothPlaces) {
    test::Game game;
    std::unique_ptr<Form1>& f = game.f;
    Frame frame;
    frame.update(*f);
    EXPECT_TRUE(frame.update(*f).empty());
    const auto only = [&](Rect r) {
        const Region g = frame.update(*f);
        return g.n == 1 && g.rects[0] == r;
    };

    OrderLabel& lbl = f->LblOrder[0];
    lbl.Visible = true;
    EXPECT_TRUE(only({10 + 371, 10 + 82, 10 + 371 + 57, 10 + 82 + 15}));
    lbl.Caption = U"ＡＢＣＤ";
    EXPECT_TRUE(only({10 + 371, 10 + 82, 10 + 371 + 57, 10 + 82 + 15}));
    lbl.Top += 100;
    const Region moved = frame.update(*f);
    ASSERT_EQ(moved.n, 2);
    EXPECT_EQ(moved.rects[0], (Rect{10 + 371, 10 + 82, 10 + 371 + 57, 10 + 82 + 15}));
    EXPECT_EQ(moved.rects[1], (Rect{10 + 371, 10 + 182, 10 + 371 + 57, 10 + 182 + 15}));
    EXPECT_TRUE(frame.update(*f).empty());

    f->PicScreen.Box(0, 0, 3, 3, kWhite);
    EXPECT_TRUE(only({10, 10, 14, 14}));
}

TEST(Frame, ComposesIntoPixelsOfItsOwnWhenGivenThem) {
    test::Game game;
    std::unique_ptr<Form1>& f = game.f;
    Frame frame;
    frame.update(*f);
    std::vector<Color> window(size_t(kClientW) * kClientH, kBlack), whole;
    frame.compose_into(window.data());
    f->title_prepare();
    f->LblTitle.SetFontSize(30);
    const Region all = frame.update(*f);  // everything, the first time into new pixels
    ASSERT_EQ(all.n, 1);
    EXPECT_EQ(all.rects[0], (Rect{0, 0, kClientW, kClientH}));
    compose_client(*f, whole);
    EXPECT_TRUE(window == whole);
    EXPECT_EQ(frame.pixels(), window.data());

    f->lprint(10, 10, U"売上");
    f->LblTitle.SetFontSize(33);
    const std::vector<Color> before = frame.px;
    frame.update(*f);
    compose_client(*f, whole);
    EXPECT_TRUE(window == whole);
    EXPECT_TRUE(frame.px == before);  // its own pixels left alone
}

}  // namespace
}  // namespace mg
