// The real game at the edges: its window closed at awkward moments, a key held down
// until the keyboard repeats it, every key of the keyboard pressed in the title and in
// the shop, and a sound device that is missing or fails. The game either goes on or
// ends at once with status 0; it never hangs or crashes.
#include <gtest/gtest.h>
// After GoogleTest and the game's headers: Xlib defines macros (None, Bool, Status) that
// they also use as names.
#include "fixture.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <string>
#include <vector>

namespace e2e {
namespace {

using mg::test::all_of_box;
using mg::test::shows_cell;

class Edges : public GameTest {
protected:
    // Every key of the keyboard map, once each, except those in `skip`.
    int every_key(Window w, const std::vector<KeySym>& skip) {
        int lo = 0, hi = 0, sent = 0;
        XDisplayKeycodes(x->dpy(), &lo, &hi);
        for (int kc = lo; kc <= hi; ++kc) {
            const KeySym k = XkbKeycodeToKeysym(x->dpy(), KeyCode(kc), 0, 0);
            if (k == NoSymbol || std::find(skip.begin(), skip.end(), k) != skip.end()) continue;
            x->key(w, k);
            ++sent;
        }
        return sent;
    }
};

// Whether the tray's four slots hold the same picture, and not an empty one.
bool four_alike(const Shot& s) {
    const mg::Screen a = area(s);
    if (all_of_box(a, 205, 5, 236, 36, mg::kBlack)) return false;
    for (int k = 1; k < 4; ++k)
        for (int j = 0; j < 32; ++j)
            for (int i = 0; i < 32; ++i)
                if (a.Point(205 + 43 * k + i, 5 + j) != a.Point(205 + i, 5 + j)) return false;
    return true;
}

TEST_F(Edges, ClosingTheWindowWhileTheCookThrowsAwayEndsAtOnce) {
    const Window w = start_and_find();
    ASSERT_NE(w, 0u);
    Shot s;
    ASSERT_TRUE(open_shop(w, s));
    // Column 1, row 1: pick nothing, walk down two rows and right to the trash can.
    x->key(w, XK_Down);
    ASSERT_TRUE(cook_at(w, 167, 245, 32, 32));
    x->key(w, XK_Down);
    ASSERT_TRUE(cook_at(w, 167, 325, 32, 32));
    x->key(w, XK_Right);
    ASSERT_TRUE(until(w, 8s, [](const Shot& s) { return !all_of_box(area(s), 535, 325, 566, 356, mg::kBlack); }, s,
                      "at the trash can"))
        << "the cook never reached the trash can";
    expect_closes(w);
}

TEST_F(Edges, ClosingTheWindowUnderTheFarewellBoxEndsWhenTheBoxCloses) {
    const Window w = start_and_find();
    ASSERT_NE(w, 0u);
    ASSERT_TRUE(title_shown(w));
    x->key(w, XK_Escape);
    const Window box = x->wait_window("休暇", 3s);
    ASSERT_NE(box, 0u);
    // No wait is needed between the two: once close_window returns, the X server has queued
    // the close for the game, which reads it only when its box has returned.
    x->close_window(w);
    x->key(box, XK_Return);
    ASSERT_TRUE(game.wait(3s)) << "the game did not end after its farewell box";
    EXPECT_EQ(*game.status, 0);
}

// Auto-repeat delivers a stream of key-downs: in the aisle a held Up walks one row and
// then bumps into the edge again and again; at a panel a held Left fills the tray with
// four of the same ingredient and no more.
TEST_F(Edges, AHeldKeyRepeatsWithoutHarm) {
    const Window w = start_and_find(game_exe(), beeps_to_file());
    ASSERT_NE(w, 0u);
    Shot s;
    ASSERT_TRUE(open_shop(w, s));
    // Held until the cook stands in row 0 and a repeat has hit the edge: the walk is
    // refused with a beep.
    int at_arrival = -1;
    EXPECT_TRUE(x->hold(w, XK_Up, 6s, [&](int presses) {
        if (at_arrival < 0 && shows_cell(area(x->shot(w)), 167, 85, people(), 32, 32)) at_arrival = presses;
        return at_arrival >= 0 && presses >= at_arrival + 3 && beeps() > 0;
    })) << "the cook did not reach row 0, the key did not repeat or the edge did not beep";
    // The last repeat may still wait for its tick to be refused, and a key pressed before
    // then is ignored. After the key is let go no walk is asked for: once a beep is heard
    // after a Left, the refusal is over, and the Left was taken or may be pressed again
    // (while the cook walks, a key is ignored).
    const int before = beeps();
    x->key(w, XK_Left);
    ASSERT_TRUE(eventually(3s, [&] { return beeps() > before || shows_cell(area(x->shot(w)), 135, 85, people(), 96, 0); }))
        << "neither a beep nor a walk";
    if (!shows_cell(area(x->shot(w)), 135, 85, people(), 96, 0)) x->key(w, XK_Left);
    ASSERT_TRUE(cook_at(w, 135, 85, 96, 0)) << "the cook is not at the top panel";
    // Held until four alike lie on the tray and two more repeats have come.
    int presses_seen = 0;
    EXPECT_TRUE(x->hold(w, XK_Left, 6s, [&](int presses) {
        presses_seen = presses;
        return presses >= 6 && four_alike(x->shot(w));
    })) << presses_seen << " presses";
    s = snap(w, "held");
    EXPECT_TRUE(four_alike(s)) << "the tray does not hold four of one ingredient";
    EXPECT_TRUE(shows_cell(area(s), 135, 85, people(), 96, 0)) << "the cook left the top panel";
    EXPECT_FALSE(game.ended());
    expect_closes(w);
}

// Every key of the keyboard on the title (bar Space and Esc, which leave it, and F11, the
// window's own key for full screen, tried in fullscreen_test.cpp): the game
// stays on its screen and keeps taking keys; the Esc after them, taken in its turn, brings
// the farewell over the title.
TEST_F(Edges, EveryKeyOnTheKeyboardOnTheTitle) {
    const Window w = start_and_find();
    ASSERT_NE(w, 0u);
    ASSERT_TRUE(title_shown(w));
    EXPECT_GT(every_key(w, {XK_space, XK_Escape, XK_F11}), 50);
    x->key(w, XK_Escape);
    const Window box = x->wait_window("休暇", 5s);
    ASSERT_NE(box, 0u) << "no farewell after the keyboard: the game ended or left the title";
    EXPECT_TRUE(title_shown(w)) << "a key other than Space opened the shop";
    x->key(box, XK_Return);
    ASSERT_TRUE(game.wait(3s));
    EXPECT_EQ(*game.status, 0);
}

// Every key of the keyboard in the shop (bar F11): the shop goes on, and the close that follows the
// keys, taken in its turn, ends the game with status 0.
TEST_F(Edges, EveryKeyOnTheKeyboardInTheShop) {
    const Window w = start_and_find();
    ASSERT_NE(w, 0u);
    Shot s;
    ASSERT_TRUE(open_shop(w, s));
    EXPECT_GT(every_key(w, {XK_F11}), 50);
    // The day goes on: the screen still changes (the marquees scroll) ...
    const mg::Screen after = area(snap(w, "after the keys"));
    EXPECT_TRUE(until(w, 3s, [&](const Shot& now) {
        return mg::test::region_diff(area(now), after, 0, 0, mg::Screen::W - 1, mg::Screen::H - 1) > 0;
    }, s, "going on")) << "the shop stands still";
    EXPECT_TRUE(all_of_box(area(s), 235, 66, 268, 283, mg::kCounterTop)) << "the shop screen is gone";
    ASSERT_FALSE(game.ended()) << "the shop did not survive the keyboard";
    expect_closes(w);
}

// No sound device, or one whose output fails: the beep of a walk into the edge is lost
// and the day goes on. Where there is no device, the game says so in one line, however
// many beeps are lost, and the sound library says nothing.
TEST_F(Edges, AMissingOrFailingSoundDeviceOnlyLosesTheBeep) {
    const struct {
        Env env;
        bool missing;  // no device opens
    } devices[] = {
        {{{"SDL_AUDIODRIVER", "no-such-driver"}}, true},
        {{{"SDL_AUDIODRIVER", "alsa"}, {"AUDIODEV", "hw:99"}}, true},
        {{{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", "/dev/full"}, {"SDL_DISKAUDIODELAY", "1"}}, false},
        {{{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", "/no/such/dir/beep.raw"}}, true},
    };
    for (const auto& [env, missing] : devices) {
        SCOPED_TRACE(testing::PrintToString(env));
        const Window w = start_and_find(game_exe(), env);
        ASSERT_NE(w, 0u);
        Shot s;
        ASSERT_TRUE(open_shop(w, s));
        x->key(w, XK_Up);  // to row 0 ...
        ASSERT_TRUE(cook_at(w, 167, 85, 32, 32));
        // ... and into the edge three times: a beep each, which no device plays. The
        // refusal shows nothing, but the tick that refuses a walk draws nothing else either:
        // once the screen has changed after a press (a customer's words move on), the press
        // has been refused in a tick of its own.
        for (int i = 0; i < 3; ++i) {
            x->key(w, XK_Up);
            const mg::Screen pressed = area(x->shot(w));
            ASSERT_TRUE(until(w, 3s, [&](const Shot& now) {
                return mg::test::region_diff(area(now), pressed, 0, 0, mg::Screen::W - 1, mg::Screen::H - 1) > 0;
            }, s, "after a refusal")) << "the shop stands still";
        }
        x->key(w, XK_Left);
        EXPECT_TRUE(cook_at(w, 135, 85, 96, 0)) << "the cook did not go on to the panel";
        EXPECT_FALSE(game.ended());
        expect_closes(w);
        const std::string log = game.log();
        size_t said = 0;
        for (size_t at = log.find("moguriko: no sound ("); at != std::string::npos; at = log.find("moguriko: no sound (", at + 1))
            ++said;
        EXPECT_EQ(said, missing ? 1u : 0u) << log;
        EXPECT_EQ(log.find("ALSA lib"), std::string::npos) << log;
    }
}

}  // namespace
}  // namespace e2e
