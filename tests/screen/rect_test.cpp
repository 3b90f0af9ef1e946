// Regions: the few rectangles that cover what a tick drew.
#include <gtest/gtest.h>

#include <vector>

#include "support/support.h"

namespace mg {
namespace {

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
        for (const Rect& r : full) in = in || test::contains(r, a);
        EXPECT_TRUE(in) << test::rect_text(a);
    }
    EXPECT_EQ(full.rects[7], (Rect{490, 280, 568, 328}));  // the last two together
}

}  // namespace
}  // namespace mg
