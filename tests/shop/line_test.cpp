// The waiting line and the reputation: the clamps, the move-up with its "less 2" rule
// and its stale slots, the fed-up leaving, the half-hourly arrivals and the crowd.
#include <array>

#include "support/support.h"

namespace mg::test {
namespace {

// Opens the shop and keeps its seats busy, so a growing line seats nobody.
Form1& busy_shop(Game& g) {
    g.open_shop();
    for (Seat& s : g.f->st.seat) s.state = 0;
    return *g.f;
}

void set_line(Form1& f, std::vector<uint8_t> moods) {
    f.st.queue_mood.fill(0);
    for (size_t k = 0; k < moods.size(); ++k) f.st.queue_mood[k] = moods[k];
    f.st.queue_len = int16_t(moods.size());
}

Color line_square(const Form1& f, int k) {
    return f.PicScreen.Point(499 + 17 * (k % 5), 158 + 17 * (k / 5));
}

Color mood_colour(int m) { return rgb(17 * m, 0, 255 - 17 * m); }

TEST(ShopLine, ReputationClampsAndLightsItsCells) {
    const struct {
        int16_t from, change, to;
    } cases[] = {{5, 2, 5}, {1, -2, 1}, {0, 3, 3}, {3, 1, 4}, {4, -1, 3}, {2, 9, 5}, {5, -9, 1}};
    const Color lit[5] = {rgb(128, 0, 0), rgb(255, 0, 0), rgb(255, 255, 0), rgb(0, 128, 0), rgb(0, 255, 0)};
    for (const auto& c : cases) {
        Game g;
        g.open_shop();
        Form1& f = *g.f;
        f.st.rep_level = c.from;
        f.reputation(c.change);
        EXPECT_EQ(f.st.rep_level, c.to) << c.from << "+" << c.change;
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE(all_of_box(f.PicScreen, 499 + 17 * i, 198, 514 + 17 * i, 205, i < c.to ? lit[i] : kBlack))
                << c.from << "+" << c.change << " cell " << i;
    }
}

// wTurn(-2) on 1, 2, 3, 4, 11: three left showing 2, 3, 4; slot 3 keeps 9 and slot 4
// holds 0; the next arrival starts at 9.
TEST(ShopLine, MoveUpIsOnePlaceWithStaleSlots) {
    Game g;
    Form1& f = busy_shop(g);
    set_line(f, {1, 2, 3, 4, 11});
    f.wTurn(-2);
    EXPECT_EQ(f.st.queue_len, 3);
    const uint8_t want[11] = {2, 3, 4, 9, 0, 0, 0, 0, 0, 0, 0};
    for (int k = 0; k <= 10; ++k) EXPECT_EQ(f.st.queue_mood[size_t(k)], want[k]) << k;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(line_square(f, k), mood_colour(want[k])) << k;
    for (int k = 3; k < 10; ++k) EXPECT_EQ(line_square(f, k), kBlack) << k;
    f.wTurn(1);
    EXPECT_EQ(f.st.queue_len, 4);
    EXPECT_EQ(line_square(f, 3), mood_colour(9));

    // An empty line: the length stays 0 but the slots still move up.
    set_line(f, {});
    f.st.queue_mood[1] = 12;
    f.st.queue_mood[2] = 5;
    f.wTurn(-1);
    EXPECT_EQ(f.st.queue_len, 0);
    EXPECT_EQ(f.st.queue_mood[0], 10);
    EXPECT_EQ(f.st.queue_mood[1], 5);
}

TEST(ShopLine, ArrivalsBeyondTenAreLost) {
    Game g;
    Form1& f = busy_shop(g);
    set_line(f, {0, 1, 2, 3, 4, 5, 6, 7, 8});
    f.wTurn(3);
    EXPECT_EQ(f.st.queue_len, 10);
    for (int k = 0; k < 10; ++k) EXPECT_EQ(f.st.queue_mood[size_t(k)], k == 9 ? 0 : k) << k;
    EXPECT_EQ(line_square(f, 9), mood_colour(0));
    EXPECT_EQ(line_square(f, 8), mood_colour(8));
    for (const Seat& s : f.st.seat) EXPECT_EQ(s.state, 0);
}

// Arrivals fill the empty seats top first, each seat taking the front customer.
TEST(ShopLine, ArrivalsFillEmptySeatsInOrder) {
    Game g;
    Form1& f = busy_shop(g);
    set_line(f, {7});
    f.st.seat[0].state = kSeatEmpty;
    f.st.seat[2].state = kSeatEmpty;
    f.st.queue_mood[1] = 0;
    f.wTurn(2);  // moods 7, 0, 0: seat 0 gets the 7 (patience 2), seat 2 the next (4)
    EXPECT_EQ(f.st.queue_len, 1);
    EXPECT_EQ(f.st.seat[0].state, 0);
    EXPECT_EQ(f.st.seat[0].patience, 2);
    EXPECT_EQ(f.st.seat[2].state, 0);
    EXPECT_EQ(f.st.seat[2].patience, 4);
}

// Impatience: everyone in the line gains 1; at 15 a customer leaves, and the slot is
// tested again, so two adjacent customers reaching 15 both go.
TEST(ShopLine, FedUpCustomersLeave) {
    const struct {
        std::vector<uint8_t> moods;
        int16_t rep;
        std::vector<uint8_t> after;
        int16_t rep_after;
    } cases[] = {
        {{3, 14, 14, 2}, 4, {4, 3}, 2},
        {{14, 14, 14, 1, 9}, 3, {2, 10}, 1},  // three go, the reputation stops at 1
        {{13, 10, 0}, 3, {14, 11, 1}, 3},
        {{14}, 5, {}, 4},
        {{}, 3, {}, 3},
    };
    for (const auto& c : cases) {
        Game g;
        Form1& f = busy_shop(g);
        set_line(f, c.moods);
        f.st.rep_level = c.rep;
        f.wCustomer_Mental();
        ASSERT_EQ(f.st.queue_len, int16_t(c.after.size()));
        for (size_t k = 0; k < c.after.size(); ++k) {
            EXPECT_EQ(f.st.queue_mood[k], c.after[k]) << k;
            EXPECT_EQ(line_square(f, int(k)), mood_colour(c.after[k])) << k;
        }
        for (size_t k = c.after.size(); k < 10; ++k) EXPECT_EQ(line_square(f, int(k)), kBlack) << k;
        EXPECT_EQ(f.st.rep_level, c.rep_after);
    }
}

// The half-hourly change by reputation and rush hour, on a line of five with busy seats.
TEST(ShopLine, HalfHourlyChange) {
    const int16_t normal[6] = {0, -2, -1, 0, 1, 2};
    const int16_t rush[6] = {0, -1, 0, 1, 2, 3};
    for (int16_t rep = 1; rep <= 5; ++rep)
        for (int16_t r : {int16_t(0), int16_t(-1)}) {
            Game g;
            Form1& f = busy_shop(g);
            set_line(f, {1, 2, 3, 11, 4});
            f.st.rep_level = rep;
            f.st.rush_hour = r;
            f.half_hour_step();
            const int16_t change = r ? rush[rep] : normal[rep];
            EXPECT_EQ(f.st.queue_len, 5 + change) << rep << " rush " << r;
            // Going down moves up one place; otherwise the front stays.
            EXPECT_EQ(f.st.queue_mood[0], change < 0 ? 2 : 1) << rep << " rush " << r;
        }
}

// A full line at a half hour keeps its length at any reputation; three draws of the
// crowd push customers above 10 to 14, without a redraw.
TEST(ShopLine, FullLineAtAHalfHour) {
    for (int16_t rep : {int16_t(1), int16_t(5)}) {
        Game g;
        Form1& f = busy_shop(g);
        set_line(f, {11, 10, 12, 13, 5, 14, 0, 11, 9, 12});
        f.draw_line();
        f.st.rep_level = rep;
        int draws = 0;
        const std::array<double, 3> u = {0.05, 0.15, 0.09};  // slots 0, 1, 0
        f.rnd = [&] { return u[size_t(draws++)]; };
        const auto before = f.PicScreen.px;
        f.half_hour_step();
        EXPECT_EQ(draws, 3);
        EXPECT_EQ(f.st.queue_len, 10);
        const uint8_t want[10] = {14, 10, 12, 13, 5, 14, 0, 11, 9, 12};
        for (int k = 0; k < 10; ++k) EXPECT_EQ(f.st.queue_mood[size_t(k)], want[k]) << k;
        EXPECT_TRUE(f.PicScreen.px == before);
    }
    Game g;
    Form1& f = busy_shop(g);
    set_line(f, {0, 0, 0, 0, 0, 0, 0, 0, 0, 11});
    script_rnd(f, {0.95, 0.3, 0.99});
    f.half_hour_step();
    EXPECT_EQ(f.st.queue_mood[9], 14);
    EXPECT_EQ(f.st.queue_mood[3], 0);
}

TEST(ShopLine, SquareColoursFollowImpatience) {
    Game g;
    Form1& f = busy_shop(g);
    set_line(f, {0, 1, 7, 14, 10, 2, 3, 4, 5, 6});
    f.draw_line();
    const Color want[10] = {rgb(0, 0, 255),  rgb(17, 0, 238), rgb(119, 0, 136), rgb(238, 0, 17), rgb(170, 0, 85),
                            rgb(34, 0, 221), rgb(51, 0, 204), rgb(68, 0, 187),  rgb(85, 0, 170), rgb(102, 0, 153)};
    for (int k = 0; k < 10; ++k) {
        const int x = 499 + 17 * (k % 5), y = 158 + 17 * (k / 5);
        EXPECT_TRUE(all_of_box(f.PicScreen, x, y, x + 15, y + 15, want[k])) << k;
        EXPECT_EQ(f.PicScreen.Point(x + 16, y + 16), kBlack) << k;  // the gaps stay black
    }
}

}  // namespace
}  // namespace mg::test
