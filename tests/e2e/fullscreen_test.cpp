// Full screen: F11 and Alt+Return switch the real game between its window and the whole
// screen, where the client area shows at the largest whole scale that fits, centred on
// black, and keys and timers work as in the window; switching back gives the window its
// size and place again.
#include <gtest/gtest.h>
// After GoogleTest: Xlib defines macros (None, Bool, Status) that its headers also use.
#include <X11/Xatom.h>
#include <X11/keysym.h>

#include <memory>
#include <string>

#include "xharness.h"

using namespace std::chrono_literals;
using e2e::Rgb;
using e2e::Shot;

namespace {

const std::string kWindowName = "モグリコ";
constexpr int kClientW = 656, kClientH = 416;
constexpr int kArea = 10;  // the drawing area starts at client (10, 10)
constexpr Rgb kBlack = e2e::rgb(0, 0, 0);
constexpr Rgb kLightRed = e2e::rgb(255, 0, 0);
constexpr Rgb kCounterTop = e2e::rgb(80, 170, 80);

// Where the client area lies in a picture, and how large each of its pixels is.
struct Layout {
    int x = 0, y = 0, scale = 1;
};

// A pixel of the drawing area as the layout shows it.
Rgb at(const Shot& s, const Layout& l, int x, int y) { return s.at(l.x + (kArea + x) * l.scale, l.y + (kArea + y) * l.scale); }

// Light red pixels of the title logo's box (the logo grows on the title timer).
int logo_red(const Shot& s, const Layout& l) {
    int n = 0;
    for (int y = 8; y <= 140; y += 2)
        for (int x = 120; x <= 520; x += 2) n += at(s, l, x, y) == kLightRed;
    return n;
}

class Fullscreen : public ::testing::Test {
protected:
    void SetUp() override {
        x = std::make_unique<e2e::XServer>("1920x1080x24");
        ASSERT_TRUE(x->ok() && x->error().empty()) << x->error();
        // SDL asks the window manager to make a window full screen (_NET_WM_STATE); without
        // one the window keeps its size. Openbox does it and, unlike the smallest window
        // managers, leaves a window of a fixed size at its size.
        wm = e2e::spawn({"/usr/bin/openbox", "--sm-disable"}, x->game_env(tmp.path), tmp.path + "/wm.log");
        ASSERT_TRUE(e2e::eventually(5s, [&] { return wm_running(); })) << "no window manager: " << wm.log();
    }

    void TearDown() override {
        game.stop();
        wm.stop();
        if (HasFailure()) {
            std::fprintf(stderr, "game output:\n%s\n", game.log().c_str());
            for (size_t i = 0; i < shots.size(); ++i)
                shots[i].save_png(std::string(MG_E2E_FAILURE_DIR) + "/Fullscreen-" + std::to_string(i) + ".png");
        }
    }

    // Whether a window manager announces itself on the root window.
    bool wm_running() {
        Atom type = 0;
        int format = 0;
        unsigned long n = 0, left = 0;
        unsigned char* data = nullptr;
        const Atom check = XInternAtom(x->dpy(), "_NET_SUPPORTING_WM_CHECK", False);
        const bool ok = XGetWindowProperty(x->dpy(), DefaultRootWindow(x->dpy()), check, 0, 1, False, XA_WINDOW, &type,
                                           &format, &n, &left, &data) == Success &&
                        n == 1;
        if (data != nullptr) XFree(data);
        return ok;
    }

    Shot snap(Window w) {
        Shot s = x->shot(w);
        shots.push_back(s);
        if (shots.size() > 6) shots.erase(shots.begin());
        return s;
    }

    e2e::TempDir tmp;
    std::unique_ptr<e2e::XServer> x;
    e2e::Process wm;
    e2e::Process game;
    std::vector<Shot> shots;
};

TEST_F(Fullscreen, F11AndAltReturnSwitchAndTheGameGoesOn) {
    game = e2e::spawn({MG_GAME_EXE}, x->game_env(tmp.path), tmp.path + "/game.log");
    const Window w = x->wait_window(kWindowName, 3s);
    ASSERT_NE(w, 0u) << "no game window";
    int wx = 0, wy = 0, cw = 0, ch = 0;
    ASSERT_TRUE(e2e::eventually(2s, [&] { return x->size(w, cw, ch) && cw == kClientW && ch == kClientH; }));
    ASSERT_TRUE(x->position(w, wx, wy));

    // F11 on the growing title: the whole screen, the client area twice as large at
    // (304, 124), black around it.
    x->key(w, XK_F11);
    const Layout full{304, 124, 2};
    Shot s;
    ASSERT_TRUE(e2e::eventually(3s, [&] {
        int sw = 0, sh = 0;
        if (!x->size(w, sw, sh) || sw != 1920 || sh != 1080) return false;
        s = x->shot(w);
        return s.at(full.x, full.y) != kBlack && s.at(full.x - 1, full.y) == kBlack;
    })) << "the window did not fill the screen with the picture at (304, 124)";
    snap(w);
    int outside = 0;
    for (int y = 0; y < 1080; ++y)
        for (int xx = 0; xx < 1920; ++xx)
            if ((xx < full.x || xx >= full.x + 2 * kClientW || y < full.y || y >= full.y + 2 * kClientH) &&
                s.at(xx, y) != kBlack)
                ++outside;
    EXPECT_EQ(outside, 0) << "pixels outside the picture are not black";
    // Nearest neighbour: every client pixel is a 2 x 2 block of one colour.
    int blurred = 0;
    for (int y = 0; y < kClientH; ++y)
        for (int xx = 0; xx < kClientW; ++xx) {
            const Rgb c = s.at(full.x + 2 * xx, full.y + 2 * y);
            blurred += s.at(full.x + 2 * xx + 1, full.y + 2 * y) != c || s.at(full.x + 2 * xx, full.y + 2 * y + 1) != c ||
                       s.at(full.x + 2 * xx + 1, full.y + 2 * y + 1) != c;
        }
    EXPECT_EQ(blurred, 0);

    // The title timer goes on: the logo grows to its full size.
    const int early = logo_red(s, full);
    EXPECT_TRUE(e2e::eventually(3s, [&] { return logo_red(snap(w), full) > std::max(500, 2 * early); }))
        << "the logo did not grow in full screen";

    // Keys reach the game: Space opens the shop, Left walks the cook to a panel on the
    // shop timer, and the panel's lamp lights.
    x->key(w, XK_space);
    EXPECT_TRUE(e2e::eventually(3s, [&] { return at(snap(w), full, 240, 70) == kCounterTop; })) << "the shop did not open";
    x->key(w, XK_Left);
    EXPECT_TRUE(e2e::eventually(3s, [&] { return at(snap(w), full, 6, 152) == kLightRed; }))
        << "the cook did not reach the panel";

    // Alt+Return: the window again, at its size and place, showing the same game.
    x->key(w, XK_Return, XK_Alt_L);
    int nx = 0, ny = 0;
    EXPECT_TRUE(e2e::eventually(3s, [&] {
        return x->size(w, cw, ch) && cw == kClientW && ch == kClientH && x->position(w, nx, ny) && nx == wx && ny == wy;
    })) << "the window is " << cw << " x " << ch << " at (" << nx << ", " << ny << "), was at (" << wx << ", " << wy << ")";
    const Layout window{0, 0, 1};
    EXPECT_TRUE(e2e::eventually(2s, [&] {
        const Shot s = snap(w);
        return at(s, window, 240, 70) == kCounterTop && at(s, window, 6, 152) == kLightRed;
    })) << "the window does not show the shop";

    // And F11 twice more: full screen and back.
    x->key(w, XK_F11);
    EXPECT_TRUE(e2e::eventually(3s, [&] { return x->size(w, cw, ch) && cw == 1920 && ch == 1080; }));
    x->key(w, XK_F11);
    EXPECT_TRUE(e2e::eventually(3s, [&] {
        return x->size(w, cw, ch) && cw == kClientW && ch == kClientH && x->position(w, nx, ny) && nx == wx && ny == wy;
    })) << "the window is " << cw << " x " << ch << " at (" << nx << ", " << ny << "), was at (" << wx << ", " << wy << ")";
    EXPECT_FALSE(game.ended()) << game.log();
}

}  // namespace
