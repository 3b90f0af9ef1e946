// Seats and customers: seating, the marquee and its passes, the falling price, and how
// each reaction ends, including the abandonment test.
#include "support/support.h"

namespace mg::test {
namespace {

const std::u32string kSp = U"\u3000\u3000\u3000";

// Runs the seat step until seat s completes a pass; returns the ticks it took.
int run_pass(Form1& f, uint8_t s) {
    const Seat& seat = f.st.seat[s];
    for (int n = 1; n < 10000; ++n) {
        const bool moves = seat.wait_tick == seat.patience;
        f.seat_step();
        if (moves && seat.scroll == 0) return n;
    }
    return -1;
}

// Opens the shop and leaves it with an empty line, seats 1 and 2 empty, and seat 0 holding
// a customer who ordered item `order` at `price`.
Form1& one_customer(Game& g, int order = 5, int16_t price = 500) {
    g.open_shop();
    Form1& f = *g.f;
    f.st.queue_len = 0;
    for (uint8_t s = 1; s < 3; ++s) f.Customer_order(s);  // the line is empty: they empty
    Seat& seat = f.st.seat[0];
    seat.text[1] = dec(order);
    seat.text[0] = kSp + f.st.menu[size_t(order)].name;
    seat.price = price;
    seat.scroll = 0;
    seat.wait_tick = 0;
    return f;
}

TEST(ShopSeats, SeatingTakesTheFrontCustomer) {
    Game g;
    g.open_shop();
    Form1& f = *g.f;
    f.st.queue_len = 3;
    f.st.queue_mood = {9, 4, 13, 0, 0, 0, 0, 0, 0, 0, 0};
    f.st.seat[1].state = kSeatEmpty;
    script_rnd(f, {0.9999});
    f.Customer_order(1);
    const Seat& s = f.st.seat[1];
    EXPECT_EQ(s.state, 0);
    EXPECT_EQ(s.text[1], U"26");
    EXPECT_EQ(s.text[0], kSp + f.st.menu[26].name);
    EXPECT_EQ(s.patience, 2);  // impatience 9
    EXPECT_EQ(s.price, 500);
    EXPECT_EQ(s.scroll, 0);
    EXPECT_EQ(s.wait_tick, 0);
    EXPECT_EQ(f.st.queue_len, 2);
    EXPECT_EQ(f.st.queue_mood[0], 4);
    EXPECT_EQ(f.st.queue_mood[1], 11);  // 13 less 2 as the line moves up
    EXPECT_TRUE(shows_cell(f.PicScreen, 273, 163, f.PicGrp[0], 96, 0));
    EXPECT_TRUE(shows_text(f.PicScreen, kLightGrey, 415, 180, 425, 190, U"中"));
    EXPECT_TRUE(shows_text(f.PicScreen, kLightGrey, 373, 180, 401, 190, U"500円"));

    script_rnd(f, {0.0});
    f.st.seat[1].state = kSeatEmpty;
    f.Customer_order(1);
    EXPECT_EQ(f.st.seat[1].text[1], U"0");
    EXPECT_EQ(f.st.seat[1].patience, 4);  // impatience 4
}

TEST(ShopSeats, PatienceFollowsImpatience) {
    const std::pair<uint8_t, uint8_t> cases[] = {{0, 4}, {5, 4}, {6, 2}, {11, 2}, {12, 0}, {14, 0}};
    for (auto [mood, patience] : cases) {
        Game g;
        g.open_shop();
        Form1& f = *g.f;
        f.st.queue_mood[0] = mood;
        f.st.seat[2].state = kSeatEmpty;
        f.Customer_order(2);
        EXPECT_EQ(f.st.seat[2].patience, patience) << int(mood);
    }
}

TEST(ShopSeats, AnEmptyLineEmptiesTheSeat) {
    Game g;
    g.open_shop();
    Form1& f = *g.f;
    f.st.queue_len = 0;
    const std::u32string text = f.st.seat[0].text[0];
    f.Customer_order(0);
    const Seat& s = f.st.seat[0];
    EXPECT_EQ(s.state, kSeatEmpty);
    EXPECT_EQ(s.patience, 6);
    EXPECT_EQ(s.price, 0);
    EXPECT_EQ(s.text[0], text);
    EXPECT_TRUE(all_of_box(f.PicScreen, 273, 83, 304, 114, kBlack));
    EXPECT_TRUE(shows_text(f.PicScreen, kLightGrey, 415, 100, 425, 110, U"無"));
    EXPECT_TRUE(shows_text(f.PicScreen, kLightGrey, 373, 100, 401, 110, U"  0円"));
    EXPECT_EQ(f.st.phase, kPhaseOpen);  // two seats still busy
}

// A thanks makes 10 moves, one character a move, the last window empty; at patience 4
// that is 50 ticks. Then the bonus, and the next customer (or an empty seat).
TEST(ShopSeats, ThanksPass) {
    Game g;
    Form1& f = one_customer(g);
    f.Customer_speech(0, kThanks);
    EXPECT_EQ(f.st.seat[0].text[0].size(), 9u);
    const std::u32string windows[10] = {kSp + U"あ", U"\u3000\u3000あり", U"\u3000ありが", U"ありがと",
                                        U"りがとう", U"がとう。", U"とう。", U"う。", U"。", U""};
    int move = 0;
    for (int t = 1; t <= 50; ++t) {
        f.seat_step();
        if (t % 5 == 0) {
            EXPECT_EQ(f.LblOrder[0].Caption, windows[move]) << "move " << move;
            ++move;
        }
        if (t < 50) {
            ASSERT_EQ(f.st.seat[0].state, kThanks) << t;
        }
    }
    EXPECT_EQ(f.st.seat[0].state, kSeatEmpty);  // the line was empty
    EXPECT_EQ(f.st.rep_level, 5);               // 500 paid: +2
    EXPECT_TRUE(all_of_box(f.PicScreen, 236, 83, 267, 130, kCounterTop));
}

TEST(ShopSeats, ThanksBonusByPricePaid) {
    const std::pair<int16_t, int16_t> cases[] = {{500, 5}, {200, 5}, {199, 4}, {190, 4}, {125, 4},
                                                 {124, 3}, {120, 3}, {50, 3},  {49, 2},  {40, 2}, {-10, 2}};
    for (auto [price, rep] : cases) {
        Game g;
        Form1& f = one_customer(g, 3, price);
        f.st.queue_len = 1;  // someone takes the seat, so the shop stays open
        f.Customer_speech(0, kThanks);
        run_pass(f, 0);
        EXPECT_EQ(f.st.rep_level, rep) << price;
        EXPECT_EQ(f.st.seat[0].state, 0) << price;
        EXPECT_EQ(f.st.seat[0].price, 500) << price;
    }
}

// The price falls once a pass, 10 normally and 20 in a rush hour; below 1 the customer
// starts to walk out.
TEST(ShopSeats, PriceFallsDownToTheWalkOut) {
    {
        Game g;
        Form1& f = one_customer(g, 7);
        f.st.rush_hour = 0;
        f.st.seat[0].patience = 0;
        const int len = int(f.st.seat[0].text[0].size());
        EXPECT_EQ(run_pass(f, 0), len + 1);
        EXPECT_EQ(f.st.seat[0].price, 490);
        EXPECT_TRUE(shows_text(f.PicScreen, kLightGrey, 373, 100, 401, 110, U"490円"));
        run_pass(f, 0);
        EXPECT_EQ(f.st.seat[0].price, 480);
        f.st.rush_hour = -1;
        run_pass(f, 0);
        EXPECT_EQ(f.st.seat[0].price, 460);
    }
    const struct {
        int16_t price, rush, after;
        std::u32string shown;
    } cases[] = {{10, 0, 0, U"  0円"}, {10, -1, -10, U"-10円"}, {20, -1, 0, U"  0円"}, {20, 0, 10, U" 10円"}};
    for (const auto& c : cases) {
        Game g;
        Form1& f = one_customer(g, 7, c.price);
        f.st.rush_hour = c.rush;
        run_pass(f, 0);
        EXPECT_EQ(f.st.seat[0].price, c.after);
        EXPECT_TRUE(shows_text(f.PicScreen, kLightGrey, 373, 100, 401, 110, c.shown)) << c.price;
        EXPECT_EQ(f.st.seat[0].state, c.after < 1 ? kWalkOut : 0) << c.price;
        if (c.after < 1) {
            EXPECT_EQ(f.st.seat[0].text[0].size(), 40u);
            EXPECT_EQ(f.st.seat[0].scroll, 0);
        }
    }
}

// A complaint ends with the same customer waiting for the same order, one level
// shorter in patience, the dish place and the apology strip of the cook's row cleared;
// the cook steps back except after reaction 5.
TEST(ShopSeats, ComplaintsEnd) {
    const struct {
        uint8_t reaction, patience, patience_after;
        uint8_t cook_action;
        size_t length;
    } cases[] = {{kWrongDish, 4, 2, kDirLeft, 15}, {kNoDish, 2, 0, kDirLeft, 24},
                 {kNoDish, 0, 0, kDirLeft, 24},    {kEmptyHanded, 4, 2, 0, 22}};
    for (const auto& c : cases) {
        Game g;
        Form1& f = one_customer(g, 11, 300);
        f.st.queue_len = 1;
        f.st.rep_level = 4;
        f.st.cook_pos[0] = 2;
        f.st.cook_pos[1] = 0;
        f.st.seat[0].patience = c.patience;
        f.PicScreen.Box(236, 83, 267, 130, kWhite);  // a dish, and a mark over the customer
        f.PicScreen.Box(297, 83, 304, 98, kWhite);
        f.Customer_speech(0, c.reaction);
        EXPECT_EQ(f.st.seat[0].text[0].size(), c.length);
        run_pass(f, 0);
        const Seat& s = f.st.seat[0];
        SCOPED_TRACE(int(c.reaction));
        EXPECT_EQ(s.state, 0);
        EXPECT_EQ(s.text[0], kSp + f.st.menu[11].name);
        EXPECT_EQ(s.text[1], U"11");
        EXPECT_EQ(s.price, 300);
        EXPECT_EQ(s.patience, c.patience_after);
        EXPECT_EQ(f.st.rep_level, 3);
        EXPECT_EQ(f.st.cook_action, c.cook_action);
        EXPECT_EQ(f.st.queue_len, 1);
        EXPECT_TRUE(all_of_box(f.PicScreen, 236, 83, 267, 130, kCounterTop));
        EXPECT_TRUE(all_of_box(f.PicScreen, 297, 83, 304, 98, kBlack));
        const std::u32string mark(1, U"短中長無"[c.patience_after / 2]);
        EXPECT_TRUE(shows_text(f.PicScreen, kLightGrey, 415, 100, 425, 110, mark));
    }
}

// The apology strip cleared is the one of the row where the cook stands now.
TEST(ShopSeats, ComplaintClearsTheStripOfTheCooksRow) {
    Game g;
    Form1& f = one_customer(g);
    f.st.cook_pos[1] = 2;
    f.PicScreen.Box(297, 83, 304, 98, kWhite);
    f.PicScreen.BitBlt(273, 243, 32, 32, f.PicGrp[0], 96, 0, Rop::Copy);  // a customer at seat 2
    f.Customer_speech(0, kWrongDish);
    run_pass(f, 0);
    EXPECT_TRUE(all_of_box(f.PicScreen, 297, 83, 304, 98, kWhite));
    EXPECT_TRUE(all_of_box(f.PicScreen, 297, 243, 304, 258, kBlack));
    EXPECT_EQ(f.PicScreen.Point(296, 243), f.PicGrp[0].at(96 + 23, 0));  // the rest of the customer stays
}

// A walk-out shuffles the panels, refills or empties the seat, and then costs 2.
TEST(ShopSeats, WalkOutEnds) {
    Game g;
    Form1& f = one_customer(g, 4, 0);
    f.st.queue_len = 1;
    f.st.queue_mood[0] = 8;
    f.st.rep_level = 4;
    f.Customer_speech(0, kWalkOut);
    int draws = 0;
    f.rnd = [&draws] {
        ++draws;
        return 0.0;
    };
    const auto slots = f.st.panel_slot;
    const int n = run_pass(f, 0);
    EXPECT_EQ(n, 41 * 5);
    EXPECT_EQ(draws, 17);  // the shuffle, then the new order
    EXPECT_NE(f.st.panel_slot, slots);
    EXPECT_EQ(f.st.seat[0].state, 0);
    EXPECT_EQ(f.st.seat[0].price, 500);
    EXPECT_EQ(f.st.seat[0].patience, 2);
    EXPECT_EQ(f.st.seat[0].text[1], U"0");
    EXPECT_EQ(f.st.rep_level, 2);
    EXPECT_EQ(f.st.queue_len, 0);
}

// Reaction 5 at an empty seat: no customer drawn, words every 7 ticks. At its end the
// seat waits for its last customer's order at price 0, patience 4; the next pass
// brings the price to -10 and the walk-out; that one shuffles, empties, costs 2.
TEST(ShopSeats, EmptyHandedAtAnEmptySeat) {
    Game g;
    Form1& f = one_customer(g, 9);
    f.st.rep_level = 5;
    f.Customer_order(0);  // the line is empty: the seat empties, at level 5 the shop stays open
    ASSERT_EQ(f.st.seat[0].state, kSeatEmpty);
    ASSERT_EQ(f.st.phase, kPhaseOpen);
    f.Customer_speech(0, kEmptyHanded);
    f.st.cook_action = 0;
    EXPECT_EQ(run_pass(f, 0), 23 * 7);
    const Seat& s = f.st.seat[0];
    EXPECT_EQ(s.state, 0);
    EXPECT_EQ(s.price, 0);
    EXPECT_EQ(s.patience, 4);
    EXPECT_EQ(s.text[0], kSp + f.st.menu[9].name);
    EXPECT_EQ(f.st.rep_level, 4);
    EXPECT_EQ(f.st.cook_action, 0);
    EXPECT_TRUE(all_of_box(f.PicScreen, 273, 83, 296, 114, kBlack));  // nobody drawn

    run_pass(f, 0);
    EXPECT_EQ(s.price, -10);
    EXPECT_EQ(s.state, kWalkOut);
    run_pass(f, 0);
    EXPECT_EQ(s.state, kSeatEmpty);
    EXPECT_EQ(f.st.rep_level, 2);
    EXPECT_EQ(f.st.phase, kPhaseOpen);  // the test saw 4 before the fall
}

// Reaction 5 cutting another reaction short: no bonus, no new customer, no seat emptied;
// he waits again for his order at the price he had, and the reputation falls by one. A
// thanks leaves him one patience level shorter; after a walk-out cut short, his price
// below 1 makes him walk out again at the end of his next pass.
TEST(ShopSeats, EmptyHandedCutsAReactionShort) {
    const struct {
        const char* what;
        uint8_t reaction;
        int ticks;  // of the reaction before the cook comes empty-handed
        int16_t price;
        int16_t rep;
        uint8_t patience;  // after reaction 5
        int16_t next_price;
        uint8_t next_state;  // after the next pass
    } cases[] = {
        {"a thanks", kThanks, 17, 300, 3, 2, 290, 0},
        {"a walk-out", kWalkOut, 30, -10, 5, 2, -20, kWalkOut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Game g;
        Form1& f = one_customer(g, 2, c.price);
        f.st.queue_len = 1;
        f.st.rep_level = c.rep;
        f.Customer_speech(0, c.reaction);
        for (int t = 0; t < c.ticks; ++t) f.seat_step();
        f.Customer_speech(0, kEmptyHanded);
        run_pass(f, 0);
        const Seat& s = f.st.seat[0];
        EXPECT_EQ(s.state, 0);
        EXPECT_EQ(s.price, c.price);
        EXPECT_EQ(s.patience, c.patience);
        EXPECT_EQ(s.text[1], U"2");
        EXPECT_EQ(f.st.rep_level, c.rep - 1);
        EXPECT_EQ(f.st.queue_len, 1);
        run_pass(f, 0);
        EXPECT_EQ(s.price, c.next_price);
        EXPECT_EQ(s.state, c.next_state);
    }
}

// A reaction started mid-pass shows its first window at the seat's next move; the
// ticks already waited count.
TEST(ShopSeats, ReactionStartsAtTheNextMove) {
    Game g;
    Form1& f = one_customer(g);
    for (int t = 0; t < 5 + 3; ++t) f.seat_step();  // one move, then 3 ticks of waiting
    EXPECT_EQ(f.st.seat[0].wait_tick, 3);
    f.Customer_speech(0, kWrongDish);
    f.seat_step();
    EXPECT_EQ(f.LblOrder[0].Caption, kSp + U"料") << "not yet";
    f.seat_step();
    EXPECT_EQ(f.LblOrder[0].Caption, kSp + U"こ");
}

// After a thanks the bonus comes first and the seating tests the new level; after a
// walk-out the seat is emptied first and the test sees the level before the -2.
TEST(ShopSeats, AbandonmentAfterThanksAndAfterWalkOut) {
    const struct {
        uint8_t reaction;
        int16_t price, rep;
        uint8_t phase;
        int16_t rep_after;
    } cases[] = {
        {kThanks, 40, 3, kPhaseAbandoned, 2},  {kThanks, 120, 3, kPhaseOpen, 3},
        {kThanks, 300, 2, kPhaseOpen, 4},      {kThanks, 120, 2, kPhaseAbandoned, 2},
        {kWalkOut, 0, 3, kPhaseOpen, 1},       {kWalkOut, 0, 2, kPhaseAbandoned, 1},
    };
    for (const auto& c : cases) {
        Game g;
        Form1& f = one_customer(g, 1, c.price);
        f.st.rep_level = c.rep;
        f.Customer_speech(0, c.reaction);
        run_pass(f, 0);
        SCOPED_TRACE(testing::Message() << int(c.reaction) << " at " << c.price << ", level " << c.rep);
        EXPECT_EQ(f.st.seat[0].state, kSeatEmpty);
        EXPECT_EQ(f.st.phase, c.phase);
        EXPECT_EQ(f.st.rep_level, c.rep_after);
    }
}

}  // namespace
}  // namespace mg::test
