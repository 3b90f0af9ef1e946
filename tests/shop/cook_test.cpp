// The cook's walk: the key table, walk lengths and what arriving does, the walking
// cells, and the refused move.
#include "support/support.h"

namespace mg::test {
namespace {

TEST(ShopCook, StickTurnsArrowsIntoDirections) {
    const std::pair<int16_t, uint8_t> cases[] = {
        {kVkLeft, 7}, {kVkUp, 1}, {kVkRight, 3}, {kVkDown, 5},
        {kVkHome, 0},  {41, 0},     {kVkSpace, 0}, {kVkEscape, 0}, {0, 0}, {-1, 0}, {32767, 0},
    };
    for (auto [key, dir] : cases) EXPECT_EQ(Form1::stick(key), dir) << key;
}

struct Walk {
    uint8_t col, row, dir;
    uint8_t to_col, to_row;
    int ticks;
    uint8_t counter_mode;
    int cell_x, cell_y;  // the standing cell after arrival
};

// Every kind of walk: its length in ticks, where it ends, the counter mode it leaves
// and the cook's standing cell.
TEST(ShopCook, WalkLengthsAndArrival) {
    const Walk walks[] = {
        {1, 1, kDirLeft, 0, 1, 4, 0, 96, 0},    {0, 2, kDirRight, 1, 2, 4, 0, 0, 0},
        {1, 0, kDirRight, 2, 0, 4, 1, 0, 0},    {2, 2, kDirLeft, 1, 2, 4, 0, 96, 0},
        {1, 3, kDirRight, 2, 3, 46, 2, 0, 0},   {2, 3, kDirLeft, 1, 3, 46, 0, 96, 0},
        {1, 1, kDirUp, 1, 0, 10, 0, 32, 32},    {1, 2, kDirDown, 1, 3, 10, 0, 32, 32},
    };
    for (const Walk& w : walks) {
        Game g;
        g.open_shop();
        auto& f = g.f;
        const int opened = g.rec.refreshes;
        f->st.cook_pos[0] = w.col;
        f->st.cook_pos[1] = w.row;
        f->st.counter_mode = 0;
        f->st.cook_action = w.dir;
        int n = 0;
        while (f->st.cook_action != 0 && n < 100) {
            ASSERT_TRUE(f->walk_step());
            ++n;
            if (f->st.cook_action != 0) {
                EXPECT_EQ(f->st.walking, -1);
                EXPECT_EQ(f->st.counter_mode, 0);
            }
        }
        const int x = f->st.cook_grid[0][w.to_row][w.to_col];
        const int y = f->st.cook_grid[1][w.to_row][w.to_col];
        SCOPED_TRACE(testing::Message() << "walk from " << int(w.col) << "," << int(w.row) << " dir " << int(w.dir));
        EXPECT_EQ(n, w.ticks);
        EXPECT_EQ(g.rec.refreshes - opened, n);  // one per step
        EXPECT_EQ(f->st.cook_pos[0], w.to_col);
        EXPECT_EQ(f->st.cook_pos[1], w.to_row);
        EXPECT_EQ(f->st.walking, 0);
        EXPECT_EQ(f->st.counter_mode, w.counter_mode);
        EXPECT_EQ(f->st.cook_x, x);
        EXPECT_EQ(f->st.cook_y, y);
        EXPECT_TRUE(shows_cell(f->PicScreen, x, y, f->PicGrp[0], w.cell_x, w.cell_y));
        // Arriving in front of a panel lights its lamp.
        EXPECT_EQ(f->PicScreen.Point(6, 72 + 80 * w.to_row), w.to_col == 0 ? kLightRed : palette(4));
        EXPECT_EQ(g.rec.beeps, 0);
    }
}

// While walking the picture swings through the frames 0, 1, 2, 1 of the direction's
// cells; each step erases the last picture with black.
TEST(ShopCook, WalkingFramesAndErasing) {
    Game g;
    g.open_shop();
    auto& f = g.f;
    f->st.anim_frame = 3;
    f->st.cook_action = kDirDown;  // column 1, row 1 to row 2: 10 steps of 8 pixels down
    const int frames_x[4] = {0, 32, 64, 32};
    for (int step = 1; step < 10; ++step) {
        f->walk_step();
        const int y = 165 + 8 * step;
        EXPECT_TRUE(shows_cell(f->PicScreen, 167, y, f->PicGrp[0], frames_x[(step + 3) % 4], 32)) << step;
        EXPECT_TRUE(all_of_box(f->PicScreen, 167, 165, 198, y - 1, kBlack)) << step;
    }
    // Left: the left-facing cells.
    f->walk_step();  // arrives
    f->st.cook_action = kDirLeft;
    f->st.anim_frame = 0;
    f->walk_step();
    EXPECT_TRUE(shows_cell(f->PicScreen, 159, 245, f->PicGrp[0], 128, 0));
    EXPECT_TRUE(all_of_box(f->PicScreen, 191, 245, 198, 276, kBlack));
}

TEST(ShopCook, MovesOffTheGridAreRefused) {
    const struct {
        uint8_t col, row, dir;
    } cases[] = {{1, 0, kDirUp}, {1, 3, kDirDown}, {0, 1, kDirLeft}, {2, 1, kDirRight}, {2, 3, kDirRight}};
    for (const auto& c : cases) {
        Game g;
        g.open_shop();
        auto& f = g.f;
        f->st.cook_pos[0] = c.col;
        f->st.cook_pos[1] = c.row;
        f->st.cook_action = c.dir;
        const auto before = f->PicScreen.px;
        EXPECT_FALSE(f->walk_step());
        EXPECT_EQ(g.rec.beeps, 1);
        EXPECT_EQ(f->st.cook_action, 0);
        EXPECT_EQ(f->st.walking, 0);
        EXPECT_EQ(f->st.cook_pos[0], c.col);
        EXPECT_EQ(f->st.cook_pos[1], c.row);
        EXPECT_TRUE(f->PicScreen.px == before);
    }
}

// Keys walk the cook in the aisle; at the panel an arrow picks instead, and Space sends
// him back to the aisle with the lamp off.
TEST(ShopCook, KeysThroughTheDay) {
    Game g;
    g.open_shop();
    const ShopState& st = g.f->st;
    g.key(kVkLeft);
    EXPECT_EQ(st.cook_action, kDirLeft);
    g.key(kVkUp);  // ignored while a walk is pending
    EXPECT_EQ(st.cook_action, kDirLeft);
    g.ticks(4);
    EXPECT_EQ(st.cook_pos[0], 0);
    EXPECT_EQ(g.f->PicScreen.Point(6, 152), kLightRed);
    g.key(kVkUp);
    EXPECT_EQ(st.cook_action, 0);
    EXPECT_EQ(st.tray_count, 1);
    g.key(kVkSpace);
    EXPECT_EQ(st.cook_action, kDirRight);
    EXPECT_EQ(g.f->PicScreen.Point(6, 152), palette(4));
    g.ticks(4);
    EXPECT_EQ(st.cook_pos[0], 1);
    EXPECT_EQ(st.cook_action, 0);
}

}  // namespace
}  // namespace mg::test
