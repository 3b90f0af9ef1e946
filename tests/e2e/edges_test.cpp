// The real game at the edges: its window closed at awkward moments, a key held down
// until the keyboard repeats it, every key of the keyboard pressed in the title and in
// the shop, and a sound device that is missing or fails. The game either goes on or
// ends at once with status 0; it never hangs or crashes.
#include <gtest/gtest.h>
// After GoogleTest: Xlib defines macros (None, Bool, Status) that its headers also use.
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "xharness.h"

using namespace std::chrono_literals;
using e2e::Rgb;
using e2e::Shot;

namespace {

const std::string kWindowName = "モグリコ";
constexpr int kArea = 10;  // the drawing area starts at client (10, 10)
constexpr Rgb kBlack = e2e::rgb(0, 0, 0);
constexpr Rgb kCounterTop = e2e::rgb(80, 170, 80);

class Edges : public ::testing::Test {
protected:
    void SetUp() override {
        x = std::make_unique<e2e::XServer>("1024x768x24");
        ASSERT_TRUE(x->ok() && x->error().empty()) << x->error();
    }

    void TearDown() override {
        game.stop();
        if (HasFailure()) std::fprintf(stderr, "game output:\n%s\n", game.log().c_str());
    }

    // Starts the game with extra environment and waits for its window.
    Window start(const std::map<std::string, std::optional<std::string>>& extra = {}) {
        auto env = x->game_env(tmp.path);
        for (const auto& [k, v] : extra) env[k] = v;
        game = e2e::spawn({MG_GAME_EXE}, env, tmp.path + "/game.log");
        const Window w = x->wait_window(kWindowName, 3s);
        EXPECT_NE(w, 0u) << "no game window";
        return w;
    }

    // Opens the shop from the title and waits until the counter is drawn.
    bool open_shop(Window w) {
        std::this_thread::sleep_for(200ms);
        x->key(w, XK_space);
        return e2e::eventually(2s, [&] { return pixel(w, 240, 70) == kCounterTop; });
    }

    Rgb pixel(Window w, int px, int py) { return x->shot(w).at(kArea + px, kArea + py); }

    // Whether the 32 x 32 box at (px, py) of the drawing area holds anything but black.
    bool drawn(const Shot& s, int px, int py) { return !s.all(kArea + px, kArea + py, kArea + px + 31, kArea + py + 31, kBlack); }

    // Holds a key down for a while, as a player leaning on it; the X server repeats it.
    void hold(Window w, KeySym k, std::chrono::milliseconds how_long) {
        XSetInputFocus(x->dpy(), w, RevertToPointerRoot, CurrentTime);
        const KeyCode kc = XKeysymToKeycode(x->dpy(), k);
        XTestFakeKeyEvent(x->dpy(), kc, True, CurrentTime);
        XSync(x->dpy(), False);
        std::this_thread::sleep_for(how_long);
        XTestFakeKeyEvent(x->dpy(), kc, False, CurrentTime);
        XSync(x->dpy(), False);
    }

    // Every key of the keyboard map, once each, except those in `skip`.
    void every_key(Window w, const std::vector<KeySym>& skip) {
        int lo = 0, hi = 0;
        XDisplayKeycodes(x->dpy(), &lo, &hi);
        for (int kc = lo; kc <= hi; ++kc) {
            const KeySym k = XkbKeycodeToKeysym(x->dpy(), KeyCode(kc), 0, 0);
            if (k == NoSymbol || std::find(skip.begin(), skip.end(), k) != skip.end()) continue;
            x->key(w, k);
            ++keys_sent;
        }
    }

    // The game ends at once when its window is closed, with status 0.
    void expect_closes(Window w) {
        x->close_window(w);
        ASSERT_TRUE(game.wait(2s)) << "the game is still running after its window was closed";
        EXPECT_EQ(*game.status, 0);
    }

    e2e::TempDir tmp;
    std::unique_ptr<e2e::XServer> x;
    e2e::Process game;
    int keys_sent = 0;
};

TEST_F(Edges, ClosingTheWindowWhileTheCookThrowsAwayEndsAtOnce) {
    const Window w = start();
    ASSERT_NE(w, 0u);
    ASSERT_TRUE(open_shop(w));
    // Column 1, row 1: pick nothing, walk down two rows and right to the trash can.
    x->key(w, XK_Down);
    std::this_thread::sleep_for(1300ms);
    x->key(w, XK_Down);
    std::this_thread::sleep_for(1300ms);
    x->key(w, XK_Right);
    ASSERT_TRUE(e2e::eventually(8s, [&] { return drawn(x->shot(w), 535, 325); })) << "the cook never reached the trash can";
    expect_closes(w);
}

TEST_F(Edges, ClosingTheWindowUnderTheFarewellBoxEndsWhenTheBoxCloses) {
    const Window w = start();
    ASSERT_NE(w, 0u);
    std::this_thread::sleep_for(300ms);
    x->key(w, XK_Escape);
    const Window box = x->wait_window("休暇", 3s);
    ASSERT_NE(box, 0u);
    x->close_window(w);
    std::this_thread::sleep_for(300ms);
    x->key(box, XK_Return);
    ASSERT_TRUE(game.wait(3s)) << "the game did not end after its farewell box";
    EXPECT_EQ(*game.status, 0);
}

// Auto-repeat delivers a stream of key-downs: in the aisle a held Up walks one row and
// then bumps into the edge again and again; at a panel a held Left fills the tray with
// four of the same ingredient and no more.
TEST_F(Edges, AHeldKeyRepeatsWithoutHarm) {
    const Window w = start();
    ASSERT_NE(w, 0u);
    ASSERT_TRUE(open_shop(w));
    hold(w, XK_Up, 2500ms);
    x->key(w, XK_Left);
    std::this_thread::sleep_for(800ms);
    hold(w, XK_Left, 1500ms);
    std::this_thread::sleep_for(300ms);
    const Shot s = x->shot(w);
    ASSERT_FALSE(s.empty());
    EXPECT_TRUE(drawn(s, 135, 85)) << "the cook is not at the top panel";
    for (int k = 0; k < 4; ++k) {
        ASSERT_TRUE(drawn(s, 205 + 43 * k, 5)) << "tray slot " << k << " is empty";
        for (int j = 0; j < 32; ++j)
            for (int i = 0; i < 32; ++i)
                ASSERT_EQ(s.at(kArea + 205 + 43 * k + i, kArea + 5 + j), s.at(kArea + 205 + i, kArea + 5 + j))
                    << "tray slot " << k << " differs from slot 0";
    }
    EXPECT_FALSE(game.ended());
    expect_closes(w);
}

// Every key of the keyboard on the title (bar Space and Esc, which leave it) and in the
// shop, bar F11: the game stays on its screen and keeps running.
TEST_F(Edges, EveryKeyOnTheKeyboardInTheTitleAndInTheShop) {
    const Window w = start();
    ASSERT_NE(w, 0u);
    std::this_thread::sleep_for(300ms);
    // F11 is the window's own key (full screen), tried in fullscreen_test.cpp.
    every_key(w, {XK_space, XK_Escape, XK_F11});
    EXPECT_GT(keys_sent, 50);
    std::this_thread::sleep_for(300ms);
    ASSERT_FALSE(game.ended()) << "the title did not survive the keyboard";
    EXPECT_NE(pixel(w, 240, 70), kCounterTop) << "a key other than Space opened the shop";

    ASSERT_TRUE(open_shop(w));
    every_key(w, {XK_F11});
    std::this_thread::sleep_for(500ms);
    ASSERT_FALSE(game.ended()) << "the shop did not survive the keyboard";
    EXPECT_EQ(pixel(w, 240, 70), kCounterTop) << "the shop screen is gone";
    expect_closes(w);
}

// No sound device, or one whose output fails: the beep of a walk into the edge is lost
// and the day goes on.
TEST_F(Edges, AMissingOrFailingSoundDeviceOnlyLosesTheBeep) {
    const std::map<std::string, std::optional<std::string>> devices[] = {
        {{"SDL_AUDIODRIVER", "no-such-driver"}},
        {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", "/dev/full"}, {"SDL_DISKAUDIODELAY", "1"}},
        {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", "/no/such/dir/beep.raw"}},
    };
    for (const auto& env : devices) {
        const Window w = start(env);
        ASSERT_NE(w, 0u) << env.begin()->second.value();
        ASSERT_TRUE(open_shop(w));
        x->key(w, XK_Up);  // to row 0 ...
        std::this_thread::sleep_for(1300ms);
        for (int i = 0; i < 3; ++i) {  // ... and into the edge: a beep each
            x->key(w, XK_Up);
            std::this_thread::sleep_for(250ms);
        }
        x->key(w, XK_Left);
        std::this_thread::sleep_for(800ms);
        EXPECT_FALSE(game.ended()) << env.begin()->second.value();
        EXPECT_TRUE(drawn(x->shot(w), 135, 85)) << "the cook did not go on to the panel";
        expect_closes(w);
    }
}

}  // namespace
