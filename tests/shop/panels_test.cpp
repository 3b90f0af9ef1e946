// The ingredient panels and the tray: the shuffle, the panels' drawing, and picking,
// which keeps the tray code sorted whatever the order of picking.
#include <algorithm>
#include <numeric>

#include "support/support.h"

namespace mg::test {
namespace {

TEST(ShopTray, ShuffleIsAPermutationFromSixteenDraws) {
    Game g;
    Form1& f = *g.f;
    int draws = 0;
    std::mt19937_64 draw(7);
    f.rnd = [&] {
        ++draws;
        return std::uniform_real_distribution<double>(0.0, 1.0)(draw);
    };
    for (int round = 0; round < 20; ++round) {
        draws = 0;
        f.ingredients_panel();
        EXPECT_EQ(draws, 16);
        auto sorted = f.st.panel_slot;
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < 16; ++i) ASSERT_EQ(sorted[size_t(i)], i) << round;
    }

    // Place k swaps with place int(16 u): draws of 15/16 and above pick place 15.
    std::iota(f.st.panel_slot.begin(), f.st.panel_slot.end(), uint8_t(0));
    std::vector<double> u(16, 0.0);
    u[0] = 0.99;   // 0 <-> 15
    u[3] = 0.1875; // 3 <-> 3: stays
    u[5] = 0.25;   // 5 <-> 4
    script_rnd(f, u);
    f.ingredients_panel();
    // Worked by hand: the rest of the draws are 0, swapping each place with place 0.
    const uint8_t want[16] = {0, 15, 1, 3, 5, 2, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(f.st.panel_slot[size_t(i)], want[i]) << i;
}

TEST(ShopTray, PanelsShowTheirNamesWithLampsOff) {
    Game g;
    g.open_shop();
    Form1& f = *g.f;
    f.ip_led(2, -1);
    f.ingredients_panel();
    const int bx[4] = {34, 66, 34, 2}, by[4] = {68, 84, 100, 84};
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(f.PicScreen.Point(6, 72 + 80 * p), palette(4)) << p;
        EXPECT_EQ(f.PicScreen.Point(0, 66 + 80 * p), kWhite) << p;
        EXPECT_EQ(f.PicScreen.Point(130, 116 + 80 * p), kDarkGrey) << p;
        for (int i = 0; i < 4; ++i) {
            const int x = bx[i], y = by[i] + 80 * p;
            EXPECT_EQ(f.PicScreen.Point(x, y), kWhite);
            const std::u32string& name = f.st.ingredient[f.st.panel_slot[size_t(4 * p + i)]].name;
            EXPECT_TRUE(shows_text(f.PicScreen, kLightGrey, x + 2, y + 2, x + 61, y + 13, name)) << p << "," << i;
        }
    }
}

// Puts ingredient `ing` in the top box of the panel of row 0 and picks it with Up.
void pick(Form1& f, uint8_t ing) {
    f.st.panel_slot[0] = ing;
    f.pick_ingredient(kVkUp);
}

TEST(ShopTray, CodeIsSortedWhateverThePickingOrder) {
    const struct {
        std::vector<uint8_t> picks;
        std::u32string code;
    } cases[] = {
        {{12, 3}, U"3CZZ"},        {{3, 12}, U"3CZZ"},        {{15, 2, 10}, U"2AFZ"},
        {{10, 15, 2}, U"2AFZ"},    {{5, 5}, U"55ZZ"},         {{15, 0, 15, 0}, U"00FF"},
        {{9, 10, 0, 9}, U"099A"},  {{0}, U"0ZZZ"},            {{11, 11, 11, 11}, U"BBBB"},
    };
    for (const auto& c : cases) {
        Game g;
        g.open_shop();
        Form1& f = *g.f;
        f.st.cook_pos[0] = 0;
        f.st.cook_pos[1] = 0;
        for (uint8_t i : c.picks) pick(f, i);
        EXPECT_EQ(f.st.tray_code, c.code);
        EXPECT_EQ(f.st.tray_count, c.picks.size());
        EXPECT_EQ(f.st.cook_action, 0);
        // The slots keep the picking order: icon and first three characters of the name.
        for (size_t k = 0; k < c.picks.size(); ++k) {
            const int icon = c.picks[k];
            EXPECT_TRUE(shows_cell(f.PicScreen, 205 + 43 * int(k), 5, f.PicGrp[1], (icon % 9) * 32,
                                   (icon / 9) * 32))
                << k;
            const std::u32string label = f.st.ingredient[c.picks[k]].name.substr(0, 3);
            EXPECT_TRUE(shows_text(f.PicScreen, kLightGrey, 204 + 43 * int(k), 43, 238 + 43 * int(k), 53, label)) << k;
        }
    }
}

// Every order of four different ingredients gives the same code.
TEST(ShopTray, AllOrdersOfFourGiveOneCode) {
    std::vector<uint8_t> picks = {13, 1, 7, 10};
    std::sort(picks.begin(), picks.end());
    do {
        Game g;
        g.open_shop();
        Form1& f = *g.f;
        f.st.cook_pos[0] = 0;
        f.st.cook_pos[1] = 0;
        for (uint8_t i : picks) pick(f, i);
        EXPECT_EQ(f.st.tray_code, U"17AD");
    } while (std::next_permutation(picks.begin(), picks.end()));
}

// Through the keys: each arrow takes its box of the panel at the cook's row; a fifth
// does nothing; Space still leaves; other keys do nothing. A short name labels its slot
// whole.
TEST(ShopTray, PickingThroughTheKeys) {
    Game g;
    g.open_shop();
    Form1& f = *g.f;
    f.st.ingredient[6].name = std::u32string(U"卵");
    f.st.cook_pos[0] = 0;
    f.st.cook_pos[1] = 2;
    for (int i = 0; i < 16; ++i) f.st.panel_slot[size_t(i)] = uint8_t(i);  // row 2: 8 top, 9 right, 10 bottom, 11 left
    f.st.panel_slot[9] = 6;
    g.key(kVkRight);
    g.key(int16_t('A'));
    g.key(kVkDown);
    g.key(kVkLeft);
    g.key(kVkUp);
    EXPECT_EQ(f.st.tray_code, U"68AB");
    EXPECT_TRUE(shows_text(f.PicScreen, kLightGrey, 204, 43, 238, 53, U"卵"));
    const auto before = f.PicScreen.px;
    g.key(kVkUp);
    EXPECT_EQ(f.st.tray_count, 4);
    EXPECT_EQ(f.st.tray_code, U"68AB");
    EXPECT_EQ(f.st.cook_action, 0);
    EXPECT_TRUE(f.PicScreen.px == before);
    g.key(kVkSpace);
    EXPECT_EQ(f.st.cook_action, kDirRight);
    EXPECT_EQ(g.rec.beeps, 0);
}

TEST(ShopTray, ErasingASlot) {
    Game g;
    g.open_shop();
    Form1& f = *g.f;
    f.st.cook_pos[0] = 0;
    f.st.cook_pos[1] = 0;
    pick(f, 4);
    pick(f, 5);
    f.erase_tray_slot(1);
    EXPECT_TRUE(all_of_box(f.PicScreen, 247, 4, 280, 37, kBlack));  // the well, rim included
    EXPECT_TRUE(all_of_box(f.PicScreen, 247, 43, 281, 53, kLightGrey));
    EXPECT_TRUE(shows_cell(f.PicScreen, 205, 5, f.PicGrp[1], 4 * 32, 0));  // slot 0 untouched
}

}  // namespace
}  // namespace mg::test
