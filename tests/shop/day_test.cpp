// A whole shop day with the shipped data and sprite sheets, played through the keys and
// the system tick alone by a simple player who serves the orders he sees, and looked
// at on the way.
#include <algorithm>

#include "support/shop_support.h"
#include "platform/sdl/native.h"

namespace mg::test {
namespace {

std::unique_ptr<Form1> shipped_form(Recorder& rec) {
    auto f = make_form(rec);
    const GameData d = read_data_file(data_dir() + "/" + kDataFileName, mg::decode_sjis);
    f->st.ingredient = d.ingredient;
    f->st.menu = d.menu;
    f->PicGrp[0] = load_sheet(data_dir() + "/" + kPeopleSheetName);
    f->PicGrp[1] = load_sheet(data_dir() + "/" + kIngredientSheetName);
    return f;
}

int digit_value(char32_t c) { return c <= U'9' ? int(c - U'0') : int(c - U'A') + 10; }

// The ingredients of a tray code or a recipe, one entry per ingredient.
std::vector<int> ingredients_of(const std::u32string& code) {
    std::vector<int> v;
    for (char32_t c : code)
        if (c != U'Z') v.push_back(digit_value(c));
    return v;
}

// A player who reads the screen (the orders, the panels, the tray) and presses one key
// at a time between ticks: he fills the tray for a waiting customer, serves it, and
// throws away a tray that no waiting customer wants.
struct Player {
    explicit Player(Form1& form) : f(form) {}
    Form1& f;
    int target = -1;
    int thrown = 0;           // ingredients he saw go into the trash can
    int32_t paid = 0;         // prices he saw paid
    int served = 0;
    std::vector<int> junk;    // ingredients to fetch and throw away before the first order

    const MenuItem& order_of(int s) const { return f.st.menu[f.ordered_item(uint8_t(s))]; }

    // What is still to be picked for seat s, or false when the tray does not fit it.
    bool still_needed(int s, std::vector<int>& need) const {
        need = ingredients_of(order_of(s).recipe);
        for (int have : ingredients_of(f.st.tray_code)) {
            auto it = std::find(need.begin(), need.end(), have);
            if (it == need.end()) return false;
            need.erase(it);
        }
        return true;
    }

    void press(int16_t key) { f.Form_KeyDown(key); }

    // Walks the aisle to `row`, then does `then` there.
    bool go_row(int row) {
        const int col = f.st.cook_pos[0], r = f.st.cook_pos[1];
        if (col == 0) {
            press(kKeySpace);
            return true;
        }
        if (r != row) {
            press(r < row ? kKeyDown : kKeyUp);
            return true;
        }
        return false;
    }

    void fetch(int ingredient) {
        int p = 0, b = 0;
        for (int i = 0; i < 16; ++i)
            if (f.st.panel_slot[size_t(i)] == ingredient) p = i / 4, b = i % 4;
        if (f.st.cook_pos[0] == 0 && f.st.cook_pos[1] == p) {
            const int16_t keys[4] = {kKeyUp, kKeyRight, kKeyDown, kKeyLeft};
            press(keys[b]);
            return;
        }
        if (!go_row(p)) press(kKeyLeft);
    }

    void act() {
        if (f.st.phase != kPhaseOpen || f.st.cook_action != 0 || f.st.cook_pos[0] == 2) return;
        if (!junk.empty() && f.st.tray_count < int(junk.size())) {
            fetch(junk[f.st.tray_count]);
            return;
        }
        junk.clear();
        std::vector<int> need;
        if (target < 0 || f.st.seat[size_t(target)].state != 0 || !still_needed(target, need)) {
            target = -1;
            for (int s = 0; s < 3 && target < 0; ++s)
                if (f.st.seat[size_t(s)].state == 0 && still_needed(s, need)) target = s;
        }
        if (target < 0) {
            if (f.st.tray_count == 0) return;  // nobody to serve: wait
            if (!go_row(3)) press(kKeyRight);  // off to the trash can
            return;
        }
        if (need.empty()) {
            if (!go_row(target)) press(kKeyRight);
            return;
        }
        fetch(need.front());
    }

    // Watches a tick: what was paid, and what went into the trash can.
    void tick() {
        std::array<uint8_t, 3> before{};
        for (int s = 0; s < 3; ++s) before[size_t(s)] = f.st.seat[size_t(s)].state;
        const int tray = f.st.tray_count;
        const uint8_t waste = uint8_t(f.st.waste_count);
        f.TmrSystem_Timer();
        for (int s = 0; s < 3; ++s)
            if (before[size_t(s)] == 0 && f.st.seat[size_t(s)].state == kThanks) {
                paid += f.st.seat[size_t(s)].price;
                ++served;
            }
        if (f.st.phase == kPhaseOpen && f.st.waste_count != waste) thrown += tray - f.st.tray_count;
    }
};

TEST(ShopDay, AWholeDayServedThroughKeysAndTicks) {
    Recorder rec;
    auto f = shipped_form(rec);
    f->Form_KeyDown(kKeySpace);  // Space on the title opens the shop
    ASSERT_EQ(f->st.phase, kPhaseOpen);
    Player player(*f);
    player.junk = {9, 9};  // two portions of fries nobody ordered, to see the waste counted
    int n = 0;
    bool shot_busy = false;
    while (f->TmrSystem.Enabled && n < 3000) {
        player.act();
        player.tick();
        ++n;
        if (!shot_busy && player.served >= 3 && f->st.seat[0].state == kThanks) {
            write_client_png(*f, shot_path("shop_day_busy.png"));
            shot_busy = true;
        }
    }
    EXPECT_EQ(n, 1801);
    EXPECT_EQ(f->st.phase, kPhaseClosing);
    EXPECT_EQ(f->st.clock_hour, 21);
    EXPECT_EQ(rec.beeps, 0);

    // The player kept the shop busy all day.
    EXPECT_GE(player.served, 25);
    EXPECT_EQ(player.thrown, 2);
    EXPECT_EQ(f->st.waste_count, 2);
    const int32_t net = player.paid - 2 * 50;
    EXPECT_EQ(f->st.sales, net);  // the results screen leaves the net profit here
    EXPECT_EQ(f->st.best_sales, net);
    EXPECT_GE(net, 3000);
    // The results: the net profit line and the best verdict.
    EXPECT_TRUE(shows_text(*f, 237, 193, 408, 204, kLightGrey, U"純利益     ： " + dec(net) + U"円", 9));
    EXPECT_TRUE(shows_text(*f, 196, 222, 444, 233, kLightGrey, U"めでたく、大幅黒字になりました。", 9));
    EXPECT_TRUE(shows_text(*f, 196, 235, 444, 246, kLightGrey, U"よっ、敏腕店長！！にくいね。", 9));
    write_client_png(*f, shot_path("shop_day_results.png"));

    // Space goes back to the title; a second day opens afresh.
    f->Form_KeyDown(kKeySpace);
    EXPECT_EQ(f->st.phase, kPhaseTitle);
    f->Form_KeyDown(kKeySpace);
    EXPECT_EQ(f->st.phase, kPhaseOpen);
    EXPECT_EQ(f->st.sales, 0);
    EXPECT_EQ(f->st.best_sales, net);
}

// A busy moment: a dish on the counter with its thanks scrolling, a wrong dish with the
// cook bowing and the mark over the customer, and orders scrolling at the other seats.
TEST(ShopDay, BusyMoment) {
    Recorder rec;
    auto f = shipped_form(rec);
    f->Form_KeyDown(kKeySpace);
    ticks(*f, 30);
    // The cook carries a tray to row r: up or down the aisle, then right to the counter.
    const auto serve = [&](int r, const std::u32string& code) {
        f->st.tray_code = code;
        f->st.tray_count = uint8_t(ingredients_of(code).size());
        while (f->st.cook_pos[1] != r) {
            f->Form_KeyDown(f->st.cook_pos[1] < r ? kKeyDown : kKeyUp);
            ticks(*f, 10);
        }
        f->Form_KeyDown(kKeyRight);
        ticks(*f, 4);
    };
    serve(0, f->st.menu[f->ordered_item(0)].recipe);
    ASSERT_EQ(f->st.seat[0].state, kThanks);
    ticks(*f, 4);  // back to the aisle
    const uint8_t wrong = f->ordered_item(1) == 0 ? 12 : 0;  // a burger nobody at seat 1 wants
    serve(1, f->st.menu[wrong].recipe);
    ASSERT_EQ(f->st.seat[1].state, kWrongDish);
    ticks(*f, 7);  // the last of them bows with frame 0
    EXPECT_EQ(f->st.seat[1].state, kWrongDish);
    EXPECT_TRUE(shows_cell(f->PicScreen, 199, 165, f->PicGrp[0], 128, 32));
    EXPECT_TRUE(shows_cell(f->PicScreen, 297, 163, f->PicGrp[0], 96, 32, 8, 8));
    EXPECT_FALSE(f->LblOrder[0].Caption.empty());
    EXPECT_FALSE(all_of_box(f->PicScreen, 236, 83, 267, 114, kCounterTop));  // the dishes
    EXPECT_FALSE(all_of_box(f->PicScreen, 236, 163, 267, 194, kCounterTop));
    EXPECT_TRUE(all_of_box(f->PicScreen, 167, 165, 198, 196, kBlack));  // the aisle behind him
    write_client_png(*f, shot_path("shop_busy_moment.png"));
}

}  // namespace
}  // namespace mg::test
