// The game object: the cook's grid built from its literal.
#include <gtest/gtest.h>

#include "support/support.h"

namespace mg {
namespace {

TEST(CookGrid, BuiltFromItsLiteral) {
    const test::Game g;
    const int xs[3] = {135, 167, 199}, ys[4] = {85, 165, 245, 325};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(g.f->st.cook_grid[0][r][c], (r == 3 && c == 2) ? 535 : xs[c]) << r << "," << c;
            EXPECT_EQ(g.f->st.cook_grid[1][r][c], ys[r]) << r << "," << c;
        }
}

}  // namespace
}  // namespace mg
