// What keeps presenting cheap without changing what the window shows: the surface's
// damage, the frame that composes only what changed, and the glyph cache.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "screen/compose.h"
#include "support/fixture.h"

namespace mg {
namespace {

// The bounding box of the pixels that differ between two pictures of w x h.
Rect changed(const std::vector<Color>& a, const std::vector<Color>& b, int w, int h) {
    Rect r;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (a[size_t(y) * size_t(w) + size_t(x)] != b[size_t(y) * size_t(w) + size_t(x)])
                r = unite(r, {x, y, x + 1, y + 1});
    return r;
}

std::string text(Rect r) {
    return "[" + std::to_string(r.x0) + ", " + std::to_string(r.y0) + ") - [" + std::to_string(r.x1) + ", " +
           std::to_string(r.y1) + ")";
}

bool contains(Rect outer, Rect inner) { return inner.empty() || intersect(outer, inner) == inner; }

// Whether every pixel that differs between two client areas lies in the region.
bool covers(const Region& region, const std::vector<Color>& a, const std::vector<Color>& b) {
    for (int y = 0; y < kClientH; ++y)
        for (int x = 0; x < kClientW; ++x) {
            const size_t i = size_t(y) * kClientW + size_t(x);
            if (a[i] == b[i]) continue;
            bool in = false;
            for (const Rect& r : region) in = in || contains(r, {x, y, x + 1, y + 1});
            if (!in) return false;
        }
    return true;
}

TEST(Region, KeepsFarApartPlacesApartAndJoinsNearOnes) {
    Region g;
    g.add({100, 100, 132, 132});          // the cook
    g.add({381, 92, 438, 107});           // an order label
    g.add({0, 0, 0, 10});                 // nothing
    EXPECT_EQ(g.n, 2);
    g.add({104, 100, 136, 132});          // the cook one step on: joins him
    g.add({381, 107, 438, 122});          // touching the label: joins it
    ASSERT_EQ(g.n, 2);
    EXPECT_EQ(g.rects[0], (Rect{100, 100, 136, 132}));
    EXPECT_EQ(g.rects[1], (Rect{381, 92, 438, 122}));

    // Full: a ninth place joins the one that grows least, and everything stays covered.
    Region full;
    std::vector<Rect> added;
    for (int i = 0; i < 9; ++i) {
        added.push_back({i * 70, i * 40, i * 70 + 8, i * 40 + 8});
        full.add(added.back());
    }
    EXPECT_EQ(full.n, Region::kMax);
    for (const Rect& a : added) {
        bool in = false;
        for (const Rect& r : full) in = in || contains(r, a);
        EXPECT_TRUE(in) << text(a);
    }
    EXPECT_EQ(full.rects[7], (Rect{490, 280, 568, 328}));  // the last two together
}


TEST(Damage, EachDrawingCallCoversWhatItChangedAndLittleMore) {
    test::Recorder rec;
    auto f = test::make_form(rec);
    Screen& s = f->PicScreen;
    struct Case {
        const char* what;
        std::function<void()> draw;
        Rect bound;    // the damage lies within this
        bool exact;    // and is exactly it
    } cases[] = {
        {"box", [&] { s.Box(20, 25, 10, 10, kWhite); }, {10, 10, 21, 26}, true},
        {"box cut at the edges", [&] { s.Box(-5, -5, 3, 500, kWhite); }, {0, 0, 4, Screen::H}, true},
        {"box outside", [&] { s.Box(700, 10, 710, 20, kWhite); }, {}, true},
        {"pixel", [&] { s.PSet(7, 8, kWhite); }, {7, 8, 8, 9}, true},
        {"line", [&] { s.Line(50, 30, 5, 5, kWhite); }, {5, 5, 51, 31}, false},
        {"lamp", [&] { f->ip_led(1, -1); }, {2, 148, 11, 157}, true},
        {"panel", [&] { f->panelbox(100, 200, 85, 50); }, {100, 200, 186, 251}, true},
        {"9-point text", [&] { f->lprint(30, 40, U"売上¥0"); }, {30, 40, 30 + 12 * 3 + 6, 52}, false},
        {"24-point bold figure",
         [&] {
             s.FontSize = 24;
             s.FontBold = true;
             f->lprint(4, 16, U"09");
             s.FontSize = 9;
             s.FontBold = false;
         },
         {2, 14, 4 + 32 + 2, 16 + 32 + 2}, false},
        {"text past the right edge", [&] { f->lprint(630, 100, U"ＡＢ"); }, {630, 100, Screen::W, 112}, false},
        {"block transfer cut at the corner", [&] { s.BitBlt(620, 390, 32, 32, f->PicGrp[0], 0, 0, Rop::Copy); },
         {620, 390, Screen::W, Screen::H}, true},
        {"clear", [&] { s.Cls(); }, {0, 0, Screen::W, Screen::H}, true},
    };
    for (const Case& c : cases) {
        // A surface where every drawing shows: no pixel is black, white or grey.
        for (int y = 0; y < Screen::H; ++y)
            for (int x = 0; x < Screen::W; ++x) s.PSet(x, y, rgb(x % 251 + 3, y % 241 + 5, 77));
        s.take_damage();
        const std::vector<Color> before = s.px;
        c.draw();
        const Region damage = s.take_damage();
        EXPECT_LE(damage.n, 1) << c.what;  // one call, one box
        const Rect d = damage.bounds();
        const Rect ch = changed(before, s.px, Screen::W, Screen::H);
        EXPECT_TRUE(contains(d, ch)) << c.what << ": changed " << text(ch) << " outside the damage " << text(d);
        if (c.exact)
            EXPECT_EQ(d, c.bound) << c.what << ": damage " << text(d);
        else
            EXPECT_TRUE(contains(c.bound, d) && !d.empty()) << c.what << ": damage " << text(d) << " beyond " << text(c.bound);
        EXPECT_TRUE(s.take_damage().empty()) << c.what;
    }
}

// A run through the title, a shop day with random keys, the results and back, with the
// frame brought up to date wherever the window would be: at every refresh within a
// handler and at the end of every handler. After each update the frame must equal the
// client area composed from scratch, and only the rectangle it returned may have changed.
TEST(Frame, AlwaysShowsExactlyTheComposedClientArea) {
    test::Recorder rec;
    auto f = test::make_form(rec);
    Frame frame;
    std::vector<Color> whole, before;
    int updates = 0, quiet = 0;
    const auto present = [&] {
        before = frame.px;
        const Region parts = frame.update(*f);
        compose_client(*f, whole);
        ASSERT_TRUE(frame.px == whole) << "after update " << updates;
        if (updates == 0) {
            ASSERT_EQ(parts.n, 1);
            EXPECT_EQ(parts.rects[0], (Rect{0, 0, kClientW, kClientH}));
        } else {
            ASSERT_TRUE(covers(parts, before, frame.px)) << "a change outside " << text(parts.bounds());
        }
        quiet += parts.empty();
        ++updates;
    };
    f->host.refresh = present;

    std::mt19937 keys(7);
    const int16_t key_set[] = {kKeyLeft, kKeyUp, kKeyRight, kKeyDown, kKeySpace, kKeyLeft, kKeyUp, kKeyRight};
    f->title_prepare();
    present();
    for (int i = 0; i < 30; ++i) {  // the logo grows and the book opens
        f->TmrTitle_Timer();
        present();
        if (HasFatalFailure()) return;
    }
    f->Form_KeyDown(kKeySpace);
    present();
    for (int t = 0; f->TmrSystem.Enabled && t < 2000; ++t) {
        f->TmrSystem_Timer();
        present();
        if (keys() % 3 == 0) {
            f->Form_KeyDown(key_set[keys() % std::size(key_set)]);
            present();
        }
        if (HasFatalFailure()) return;
    }
    EXPECT_FALSE(f->TmrSystem.Enabled);
    f->Form_KeyDown(kKeySpace);  // back to the title
    present();
    f->TmrTitle_Timer();
    present();
    EXPECT_GT(quiet, 0);  // some updates had nothing to do
    EXPECT_GT(updates - quiet, 1000);
}

TEST(Frame, ChangesNothingWhenNothingChangedAndRepaintsAMovedLabelAtBothPlaces) {
    test::Recorder rec;
    auto f = test::make_form(rec);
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
    test::Recorder rec;
    auto f = test::make_form(rec);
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

TEST(Fonts, AGlyphIsRasterizedOncePerFaceSizeAndBoldness) {
    test::Recorder rec;
    auto f = test::make_form(rec);
    Screen& s = f->PicScreen;
    const size_t start = f->fonts.rasterized();
    f->lprint(0, 0, U"売上売上");
    EXPECT_EQ(f->fonts.rasterized() - start, 2u);
    f->lprint(0, 20, U"上売");
    EXPECT_EQ(f->fonts.rasterized() - start, 2u);
    s.FontSize = 24;
    f->lprint(0, 40, U"売");
    EXPECT_EQ(f->fonts.rasterized() - start, 3u);
    s.FontBold = true;
    f->lprint(0, 80, U"売売");
    EXPECT_EQ(f->fonts.rasterized() - start, 4u);
    f->lprint(0, 120, U"売");
    EXPECT_EQ(f->fonts.rasterized() - start, 4u);
}

// The tick that ends a day draws the whole results screen; start-up has rasterized its
// glyphs already, whatever the verdict and whatever the figures.
TEST(Fonts, TheResultsScreenFindsEveryGlyphReady) {
    struct Case {
        uint8_t phase;
        int32_t sales;
        int16_t waste;
    } cases[] = {
        {kPhaseClosing, 1234567, 0},  // a big profit
        {kPhaseClosing, 1890, 1},     // a profit
        {kPhaseClosing, 500, 3},      // a small profit
        {kPhaseClosing, -20, 0},      // no takings at all
        {kPhaseClosing, 100, 39},     // too much waste
        {kPhaseAbandoned, 980, 2},    // closed early
    };
    for (const Case& c : cases) {
        test::Recorder rec;
        auto f = test::make_form(rec);
        f->ending_glyphs();
        f->st.phase = c.phase;
        f->st.sales = c.sales;
        f->st.waste_count = c.waste;
        const size_t before = f->fonts.rasterized();
        f->ending();
        EXPECT_EQ(f->fonts.rasterized(), before) << "sales " << c.sales << ", waste " << c.waste;
    }
}

}  // namespace
}  // namespace mg
