// The shop's rules as the soak checks them: a day played through keeps every one, and a
// shop record broken in any of the ways below is caught and named.
#include <gtest/gtest.h>

#include "driver/autoplay.h"
#include "driver/shop_checks.h"
#include "support/support.h"

namespace mg {
namespace {

// Plays until the results screen, the autoplaying cook pressing keys, and checks every
// event; returns the first rule broken, or "".
std::string play_day(test::Game& g, ShopChecks& checks) {
    auto event = [&](auto&& what) {
        const bool system = g.f->TmrSystem.Enabled;
        const uint8_t phase = g.f->st.phase;
        what();
        return checks.after_event(*g.f, system, phase);
    };
    if (std::string broken = event([&] { g.key(kVkSpace); }); !broken.empty()) return broken;
    Autoplay cook;
    while (g.f->st.phase == kPhaseOpen) {
        if (std::string broken = event([&] { g.next_event(); }); !broken.empty()) return broken;
        if (const auto k = cook.next_key(*g.f))
            if (std::string broken = event([&] { g.key(*k); }); !broken.empty()) return broken;
    }
    return "";
}

TEST(ShopChecks, ADayFromTheTitleToTheResultsKeepsEveryRule) {
    test::Game g(test::Game::Shipped);
    ShopChecks checks;
    EXPECT_EQ(play_day(g, checks), "");
    EXPECT_EQ(checks.opened, 1);
    EXPECT_EQ(checks.results, 1);
    // Space on the results leads back to the title, and the next day opens as the first did.
    const uint8_t phase = g.f->st.phase;
    g.key(kVkSpace);
    EXPECT_EQ(checks.after_event(*g.f, false, phase), "");
    EXPECT_EQ(play_day(g, checks), "");
    EXPECT_EQ(checks.results, 2);
}

TEST(ShopChecks, CatchesABrokenShop) {
    const struct {
        const char* what;
        void (*spoil)(Form1&);
        const char* named;  // a part of what the checks say
    } cases[] = {
        {"the clock past closing", [](Form1& f) { f.st.clock_hour = 21, f.st.clock_tick = 1; }, "the clock reads 21:1"},
        {"a line too long", [](Form1& f) { f.st.queue_len = 11; }, "queue_len 11"},
        {"a tray code out of order", [](Form1& f) { f.st.tray_code = U"21ZZ", f.st.tray_count = 2; }, "is not sorted"},
        {"a count against the code", [](Form1& f) { f.st.tray_count = 1; }, "tray_count 1 against the code ZZZZ"},
        {"the cook off the grid", [](Form1& f) { f.st.cook_pos[1] = 4; }, "off the grid"},
        {"a seat in no state", [](Form1& f) { f.st.seat[1].state = 9; }, "seat 1 state 9"},
        {"the system timer stopped in the day", [](Form1& f) { f.TmrSystem.Stop(); }, "TmrSystem is stopped in phase 1"},
        {"a day ended without its results screen",
         [](Form1& f) { f.TmrSystem.Stop(), f.st.phase = kPhaseClosing; }, "the results screen is not on the surface"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::Game g;
        ShopChecks checks;
        const uint8_t title = g.f->st.phase;
        g.key(kVkSpace);
        ASSERT_EQ(checks.after_event(*g.f, false, title), "");
        c.spoil(*g.f);
        const std::string said = checks.after_event(*g.f, true, kPhaseOpen);
        EXPECT_NE(said.find(c.named), std::string::npos) << said;
    }
}

}  // namespace
}  // namespace mg
