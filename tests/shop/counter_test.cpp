// The counter step: serving (the dish found by the tray code, drawn from its parts,
// and the customer's answer), the apology animation and the trash can.
#include <algorithm>

#include "support/support.h"

namespace mg::test {
namespace {

// Opens the shop and puts the cook at the counter in front of seat r, just arrived, with
// the tray holding `picks` (ingredient indexes, as the panels give them).
Form1& at_counter(Game& g, int r, std::vector<uint8_t> picks) {
    g.open_shop();
    Form1& f = *g.f;
    f.st.cook_pos[0] = 0;
    f.st.cook_pos[1] = 0;
    for (uint8_t i : picks) {
        f.st.panel_slot[0] = i;
        f.pick_ingredient(kVkUp);
    }
    f.st.cook_pos[0] = 2;
    f.st.cook_pos[1] = uint8_t(r);
    f.st.counter_mode = r <= 2 ? 1 : 2;
    return f;
}

void order(Form1& f, int r, int item, int16_t price = 500) {
    Seat& s = f.st.seat[size_t(r)];
    s.state = 0;
    s.text[1] = dec(item);
    s.price = price;
}

// The result of a masked draw of the ingredient sheet's cells over a plain ground.
bool shows_masked(const Form1& f, int dx, int dy, Color ground, int mx, int my, int ix, int iy) {
    const Sheet& sh = f.PicGrp[1];
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (f.PicScreen.Point(dx + x, dy + y) != ((ground & sh.at(mx + x, my + y)) ^ sh.at(ix + x, iy + y)))
                return false;
    return true;
}

TEST(ShopCounter, OrderedDishPaysAndEmptiesTheTray) {
    Game g;
    Form1& f = at_counter(g, 1, {5});
    order(f, 1, 5, 480);
    f.st.sales = 1000;
    const int refreshes = g.rec.refreshes;
    f.counter_step();
    EXPECT_EQ(f.st.seat[1].state, kThanks);
    EXPECT_EQ(f.st.seat[1].text[0], U"\u3000\u3000\u3000ありがとう。");
    EXPECT_EQ(f.st.tray_code, U"ZZZZ");
    EXPECT_EQ(f.st.tray_count, 0);
    EXPECT_EQ(f.st.sales, 1480);
    EXPECT_TRUE(shows_text(f.PicScreen, kLightGrey, 505, 16, 632, 47, U"  \\1480.", kBlack, 24));
    EXPECT_TRUE(all_of_box(f.PicScreen, 205, 5, 236, 36, kBlack));
    EXPECT_TRUE(all_of_box(f.PicScreen, 204, 43, 238, 53, kLightGrey));
    EXPECT_TRUE(shows_masked(f, 236, 163, kCounterTop, 160, 96, 160, 0));  // part 5
    EXPECT_EQ(f.st.counter_mode, 0);
    EXPECT_EQ(f.st.cook_action, kDirLeft);
    EXPECT_EQ(g.rec.refreshes, refreshes + 1);
}

TEST(ShopCounter, WrongDishKeepsTheTray) {
    Game g;
    Form1& f = at_counter(g, 2, {7, 6});  // "67ZZ" is item 22
    order(f, 2, 4);
    f.counter_step();
    EXPECT_EQ(f.st.seat[2].state, kWrongDish);
    EXPECT_EQ(f.st.tray_code, U"67ZZ");
    EXPECT_EQ(f.st.tray_count, 2);
    EXPECT_EQ(f.st.sales, 0);
    EXPECT_TRUE(shows_cell(f.PicScreen, 205, 5, f.PicGrp[1], 7 * 32, 0));
    // Part 22 is drawn through the mask of part 12.
    EXPECT_TRUE(shows_masked(f, 236, 243, kCounterTop, 64, 128, 64, 64));
    EXPECT_EQ(f.st.counter_mode, 0);
    EXPECT_EQ(f.st.cook_action, 0);  // he stays and bows
}

TEST(ShopCounter, NoDishDrawsTheFailedDish) {
    Game g;
    Form1& f = at_counter(g, 0, {9, 0});  // "09ZZ" is no recipe
    order(f, 0, 0);
    f.counter_step();
    EXPECT_EQ(f.st.seat[0].state, kNoDish);
    EXPECT_EQ(f.st.tray_code, U"09ZZ");
    EXPECT_EQ(f.st.tray_count, 2);
    EXPECT_TRUE(shows_masked(f, 236, 83, kCounterTop, 256, 96, 256, 0));
    EXPECT_EQ(f.st.cook_action, 0);
}

// Parts by number: the cell on a grid of ten, the mask three rows lower, 17 and 18 drawn
// 16 pixels lower, 22 with the mask of 12. Items 16 and up use consecutive pairs.
TEST(ShopCounter, DishParts) {
    const struct {
        int item;
        std::vector<uint8_t> picks;
        int mx, my, ix, iy, dy;
    } cases[] = {
        {0, {0}, 0, 96, 0, 0, 0},           {9, {9}, 288, 96, 288, 0, 0},
        {16, {0, 1}, 192, 128, 192, 32, 0},   {17, {1, 2}, 224, 128, 224, 32, 16},
        {18, {2, 3}, 256, 128, 256, 32, 16}, {19, {3, 4}, 288, 128, 288, 32, 0},
        {22, {6, 7}, 64, 128, 64, 64, 0},   {26, {10, 11}, 192, 160, 192, 64, 0},
    };
    for (const auto& c : cases) {
        Game g;
        Form1& f = at_counter(g, 1, c.picks);
        order(f, 1, c.item);
        f.counter_step();
        EXPECT_EQ(f.st.seat[1].state, kThanks) << c.item;
        EXPECT_TRUE(shows_masked(f, 236, 163 + c.dy, kCounterTop, c.mx, c.my, c.ix, c.iy)) << c.item;
    }
    // Several parts are drawn in list order, each over the last.
    Game g;
    Form1& f = at_counter(g, 0, {3});
    f.st.menu[3].parts = U"0102";
    order(f, 0, 3);
    f.counter_step();
    Screen expect = f.PicScreen;
    expect.Box(236, 83, 267, 130, kCounterTop);
    expect.BitBlt(236, 83, 32, 32, f.PicGrp[1], 32, 96, Rop::And);
    expect.BitBlt(236, 83, 32, 32, f.PicGrp[1], 32, 0, Rop::Invert);
    expect.BitBlt(236, 83, 32, 32, f.PicGrp[1], 64, 96, Rop::And);
    expect.BitBlt(236, 83, 32, 32, f.PicGrp[1], 64, 0, Rop::Invert);
    for (int y = 83; y < 131; ++y)
        for (int x = 236; x < 268; ++x) ASSERT_EQ(f.PicScreen.Point(x, y), expect.Point(x, y)) << x << "," << y;
}

// Two items with one recipe: the first one's dish is drawn, and a customer who ordered
// either takes it and pays.
TEST(ShopCounter, TwoItemsWithOneRecipe) {
    for (int ordered : {3, 20}) {
        Game g;
        Form1& f = at_counter(g, 0, {3});
        f.st.menu[20].recipe = U"3ZZZ";
        order(f, 0, ordered, 350);
        f.counter_step();
        EXPECT_EQ(f.st.seat[0].state, kThanks) << ordered;
        EXPECT_EQ(f.st.sales, 350);
        EXPECT_TRUE(shows_masked(f, 236, 83, kCounterTop, 96, 96, 96, 0)) << ordered;  // part 3
    }
}

// An empty tray draws reaction 5 whatever the seat is doing; a full tray at a busy or
// empty seat changes nothing. Either way the cook steps back.
TEST(ShopCounter, NothingToServe) {
    const struct {
        uint8_t state;
        bool empty_tray;
        uint8_t after;
    } cases[] = {
        {0, true, kEmptyHanded},         {kSeatEmpty, true, kEmptyHanded}, {kThanks, true, kEmptyHanded},
        {kWalkOut, true, kEmptyHanded},  {kWrongDish, true, kEmptyHanded}, {kSeatEmpty, false, kSeatEmpty},
        {kThanks, false, kThanks},       {kWalkOut, false, kWalkOut},
    };
    for (const auto& c : cases) {
        Game g;
        Form1& f = at_counter(g, 1, c.empty_tray ? std::vector<uint8_t>{} : std::vector<uint8_t>{4});
        f.st.seat[1].state = c.state;
        const auto before = f.PicScreen.px;
        f.counter_step();
        SCOPED_TRACE(testing::Message() << int(c.state) << (c.empty_tray ? " empty" : " full"));
        EXPECT_EQ(f.st.seat[1].state, c.after);
        EXPECT_EQ(f.st.cook_action, kDirLeft);
        EXPECT_EQ(f.st.counter_mode, 0);
        EXPECT_EQ(f.st.tray_code, c.empty_tray ? U"ZZZZ" : U"4ZZZ");
        EXPECT_TRUE(f.PicScreen.px == before);
        if (c.after == kEmptyHanded) {
            EXPECT_EQ(f.st.seat[1].scroll, 0);
        }
    }
}

// While the customer of his row complains about a dish, the cook bows and the mark
// bobs between the two positions, a frame a tick.
TEST(ShopCounter, ApologyAnimation) {
    for (uint8_t reaction : {kWrongDish, kNoDish}) {
        Game g;
        Form1& f = at_counter(g, 2, {});
        f.st.counter_mode = 0;
        f.st.anim_frame = 0;
        f.st.seat[2].state = reaction;
        // The customer's picture has background in the corner where the mark bobs.
        f.PicScreen.Box(297, 243, 304, 258, kBlack);
        for (int t = 0; t < 4; ++t) {
            const int fr = t % 2;
            const int refreshes = g.rec.refreshes;
            f.counter_step();
            EXPECT_EQ(g.rec.refreshes, refreshes + 1);
            EXPECT_TRUE(shows_cell(f.PicScreen, 199, 245, f.PicGrp[0], 128 + 32 * fr, 32)) << t;
            EXPECT_TRUE(shows_cell(f.PicScreen, 297, 243 + 8 * fr, f.PicGrp[0], 96, 32 + 8 * fr, 8, 8)) << t;
            EXPECT_TRUE(all_of_box(f.PicScreen, 297, 243 + 8 * (1 - fr), 304, 250 + 8 * (1 - fr), kBlack)) << t;
            EXPECT_EQ(f.st.anim_frame, 1 - fr);
        }
    }
    // Not for other reactions, nor from the trash-can row.
    for (uint8_t state : std::initializer_list<uint8_t>{0, kThanks, kWalkOut, kEmptyHanded}) {
        Game g;
        Form1& f = at_counter(g, 0, {});
        f.st.counter_mode = 0;
        f.st.seat[0].state = state;
        const auto before = f.PicScreen.px;
        const int refreshes = g.rec.refreshes;
        f.counter_step();
        EXPECT_TRUE(f.PicScreen.px == before) << int(state);
        EXPECT_EQ(g.rec.refreshes, refreshes);
    }
}

// The trash can: one ingredient a tick, last slot first, with the throwing pose by the
// count's parity; the tick that finds the tray empty costs one level and ends the visit.
TEST(ShopCounter, TrashCan) {
    for (int n = 0; n <= 4; ++n) {
        Game g;
        std::vector<uint8_t> picks = {2, 9, 2, 14};
        picks.resize(size_t(n));
        Form1& f = at_counter(g, 3, picks);
        f.st.waste_count = 6;
        f.st.rep_level = 4;
        const std::u32string code = f.st.tray_code;
        SCOPED_TRACE(n);
        for (int k = n; k > 0; --k) {
            f.counter_step();
            EXPECT_EQ(f.st.tray_count, k - 1);
            EXPECT_EQ(f.st.waste_count, 6 + n - k + 1);
            const int a = 43 * (k - 1);
            EXPECT_TRUE(all_of_box(f.PicScreen, 205 + a, 5, 236 + a, 36, kBlack));
            EXPECT_TRUE(all_of_box(f.PicScreen, 204 + a, 43, 238 + a, 53, kLightGrey));
            if (k > 1) {  // the slot before stays
                const int icon = picks[size_t(k - 2)];
                EXPECT_TRUE(shows_cell(f.PicScreen, 162 + a, 5, f.PicGrp[1], (icon % 9) * 32, (icon / 9) * 32));
            }
            EXPECT_TRUE(k % 2 == 0 ? shows_cell(f.PicScreen, 535, 325, f.PicGrp[0], 0, 0)
                                   : shows_cell(f.PicScreen, 535, 325, f.PicGrp[0], 128, 32));
            const std::u32string count = splus(U" ", str(f.st.waste_count), 4);
            EXPECT_TRUE(shows_text(f.PicScreen, kLightGrey, 596, 326, 618, 336, count));
            EXPECT_EQ(f.st.rep_level, 4);
            EXPECT_EQ(f.st.cook_action, 0);
            EXPECT_EQ(f.st.tray_code, code);  // the code changes only when the tray is found empty
        }
        f.counter_step();
        EXPECT_EQ(f.st.tray_code, U"ZZZZ");
        EXPECT_EQ(f.st.tray_count, 0);
        EXPECT_EQ(f.st.waste_count, 6 + n);
        EXPECT_EQ(f.st.rep_level, 3);
        EXPECT_EQ(f.st.counter_mode, 0);
        EXPECT_EQ(f.st.cook_action, kDirLeft);
    }
}

// Through the tick: the first ingredient goes in the tick of arrival; with n on the
// tray the visit costs a level in tick n + 1, and the walk back starts after it.
TEST(ShopCounter, TrashCanVisitThroughTheTick) {
    Game g;
    Form1& f = at_counter(g, 3, {1, 8, 12});
    f.st.cook_pos[0] = 1;
    f.st.counter_mode = 0;
    f.st.cook_action = kDirRight;
    f.st.rep_level = 5;
    for (Seat& s : f.st.seat) s.price = 30000;  // keep the seats quiet
    g.ticks(45);
    EXPECT_EQ(f.st.tray_count, 3);
    g.ticks(1);  // arrives and throws the first
    EXPECT_EQ(f.st.tray_count, 2);
    EXPECT_EQ(f.st.tray_code, U"18CZ");
    g.ticks(2);
    EXPECT_EQ(f.st.tray_count, 0);
    EXPECT_EQ(f.st.rep_level, 5);
    g.ticks(1);
    EXPECT_EQ(f.st.rep_level, 4);
    EXPECT_EQ(f.st.tray_code, U"ZZZZ");
    EXPECT_EQ(f.st.cook_action, kDirLeft);
    g.ticks(46);
    EXPECT_EQ(f.st.cook_pos[0], 1);
    EXPECT_EQ(f.st.cook_pos[1], 3);
    EXPECT_EQ(f.st.waste_count, 3);
}

// A busy moment with the shipped data and sheets: a dish on the counter with its thanks
// scrolling, a wrong dish with the cook bowing and the mark over the customer, and orders
// scrolling at the other seats.
TEST(ShopCounter, BusyMoment) {
    Game g(Game::Shipped);
    Form1& f = *g.f;
    g.key(kVkSpace);
    g.ticks(30);
    // The cook carries a tray to row r: up or down the aisle, then right to the counter.
    const auto serve = [&](int r, const std::u32string& code) {
        f.st.tray_code = code;
        f.st.tray_count = uint8_t(std::count_if(code.begin(), code.end(), [](char32_t c) { return c != U'Z'; }));
        while (f.st.cook_pos[1] != r) {
            g.key(f.st.cook_pos[1] < r ? kVkDown : kVkUp);
            g.ticks(10);
        }
        g.key(kVkRight);
        g.ticks(4);
    };
    serve(0, f.st.menu[f.ordered_item(0)].recipe);
    ASSERT_EQ(f.st.seat[0].state, kThanks);
    g.ticks(4);  // back to the aisle
    const uint8_t wrong = f.ordered_item(1) == 0 ? 12 : 0;  // a burger nobody at seat 1 wants
    serve(1, f.st.menu[wrong].recipe);
    ASSERT_EQ(f.st.seat[1].state, kWrongDish);
    g.ticks(7);  // the last of them bows with frame 0
    EXPECT_EQ(f.st.seat[1].state, kWrongDish);
    EXPECT_TRUE(shows_cell(f.PicScreen, 199, 165, f.PicGrp[0], 128, 32));
    EXPECT_TRUE(shows_cell(f.PicScreen, 297, 163, f.PicGrp[0], 96, 32, 8, 8));
    EXPECT_FALSE(f.LblOrder[0].Caption.empty());
    EXPECT_FALSE(all_of_box(f.PicScreen, 236, 83, 267, 114, kCounterTop));  // the dishes
    EXPECT_FALSE(all_of_box(f.PicScreen, 236, 163, 267, 194, kCounterTop));
    EXPECT_TRUE(all_of_box(f.PicScreen, 167, 165, 198, 196, kBlack));  // the aisle behind him
    write_client_png(f, out_path("shop_busy_moment.png"));
}

}  // namespace
}  // namespace mg::test
