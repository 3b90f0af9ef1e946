// The autoplaying cook: he fetches a waiting customer's order from wherever the panels hold
// its ingredients and serves it, throws away a tray that nobody wants, and keeps his hands
// off the keys while the cook is busy or the shop is closed.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "driver/autoplay.h"
#include "support/support.h"

namespace mg {
namespace {

// Lets the cook play until `done` holds or `limit` ticks have passed; returns the ticks.
template <class Done>
int play(test::Game& g, Autoplay& cook, int limit, Done done) {
    int n = 0;
    for (; n < limit && !done(); ++n) {
        if (const auto k = cook.next_key(*g.f)) g.key(*k);
        g.ticks(1);
    }
    return n;
}

TEST(Autoplay, ServesAWaitingCustomerHisOrderFromThePanels) {
    // Every arrangement of the panels the shuffle gives, and orders of one and two
    // ingredients.
    for (const uint64_t seed : {1u, 2u, 3u}) {
        for (const int item : {5, 20}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", item " << item);
            test::Game g;
            Form1& f = *g.f;
            f.rng.seed(seed);
            g.open_shop();
            for (Seat& s : f.st.seat) {
                s.text[1] = dec(item);
                s.price = 30000;  // nobody walks out
            }
            Autoplay cook;
            play(g, cook, 200, [&] { return f.st.seat[0].state == kThanks; });
            EXPECT_EQ(f.st.seat[0].state, kThanks);
            EXPECT_EQ(f.st.sales, f.st.seat[0].price);  // he paid
            EXPECT_EQ(f.st.waste_count, 0);
            EXPECT_EQ(g.rec.beeps, 0) << "a walk off the grid";
        }
    }
}

TEST(Autoplay, ThrowsAwayATrayNobodyWants) {
    test::Game g;
    Form1& f = *g.f;
    g.open_shop();
    for (Seat& s : f.st.seat) {
        s.text[1] = dec(0);  // everybody wants item 0, "0ZZZ"
        s.price = 30000;
    }
    // At the panel of row 1, which holds ingredient 7 at the top: he picks it.
    f.st.cook_pos[0] = 0;
    std::swap(f.st.panel_slot[4], *std::find(f.st.panel_slot.begin(), f.st.panel_slot.end(), 7));
    f.pick_ingredient(kVkUp);
    ASSERT_EQ(f.st.tray_code, U"7ZZZ");
    Autoplay cook;
    play(g, cook, 300, [&] { return f.st.waste_count > 0 && f.st.tray_code == U"ZZZZ"; });
    EXPECT_EQ(f.st.waste_count, 1);
    EXPECT_EQ(f.st.tray_code, U"ZZZZ");
    for (const Seat& s : f.st.seat) EXPECT_EQ(s.state, 0) << "served the unwanted tray";
    // And then he serves.
    play(g, cook, 200, [&] { return f.st.seat[0].state == kThanks; });
    EXPECT_EQ(f.st.seat[0].state, kThanks);
    EXPECT_EQ(f.st.waste_count, 1);
}

TEST(Autoplay, PressesNothingWhileTheCookIsBusyOrTheShopIsClosed) {
    test::Game g;
    Form1& f = *g.f;
    Autoplay cook;
    f.title_prepare();
    EXPECT_FALSE(cook.next_key(f)) << "on the title";
    g.open_shop();
    ASSERT_TRUE(cook.next_key(f));
    f.st.cook_action = kDirUp;
    EXPECT_FALSE(cook.next_key(f)) << "during a walk";
    f.st.cook_action = kDirNone;
    f.st.cook_pos[0] = 2;
    EXPECT_FALSE(cook.next_key(f)) << "at the counter";
    f.st.cook_pos[0] = 1;
    f.st.phase = kPhaseClosing;
    EXPECT_FALSE(cook.next_key(f)) << "on the results";
}

}  // namespace
}  // namespace mg
