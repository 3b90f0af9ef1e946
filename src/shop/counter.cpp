// The counter step: what the cook does in the counter column. At a seat he serves the
// tray, which is recognised as a dish by its code alone; at the trash can he throws the
// tray's ingredients away one a tick; and while the customer in front of him complains
// he bows in apology.
#include "base/codes.h"
#include "screen/dish.h"
#include "shell/form1.h"

namespace mg {

namespace {

// The dish place on the counter in front of seat r, and the failed dish's cells.
constexpr int kDishX = 236;
constexpr int dish_y(int r) { return 83 + 80 * r; }
constexpr CellPos kFailedDish{256, 0}, kFailedDishMask{256, 96};

}  // namespace

void Form1::counter_step() {
    const int r = st.cook_pos[1];

    switch (st.counter_mode) {
        case 0: {
            // The apology: while the customer of his row complains about what he was
            // served, the cook bows and the mark bobs over the customer, a frame a tick.
            if (r > 2) return;
            const uint8_t state = st.seat[size_t(r)].state;
            if (state != kWrongDish && state != kNoDish) return;
            const int f = st.anim_frame;
            const int gx = st.cook_grid[0][r][st.cook_pos[0]];
            const int gy = st.cook_grid[1][r][st.cook_pos[0]];
            PicScreen.Box(gx, gy, gx + 31, gy + 31, kBlack);
            PicScreen.BitBlt(gx, gy, 32, 32, PicGrp[0], 128 + 32 * f, 32, Rop::Invert);
            const int my = 83 + 80 * r;
            PicScreen.Box(297, my + 8 * (1 - f), 304, my + 8 * (1 - f) + 7, kBlack);
            PicScreen.BitBlt(297, my + 8 * f, 8, 8, PicGrp[0], 96, 32 + 8 * f, Rop::Invert);
            refresh();
            st.anim_frame = uint8_t((st.anim_frame + 1) % 2);
            return;
        }

        case 1: {
            if (r > 2) {  // only the seats' places set this mode
                st.counter_mode = 0;
                return;
            }
            Seat& seat = st.seat[size_t(r)];
            const uint8_t s = uint8_t(r);
            if (st.tray_code == kEmptyTray || seat.state != 0) {
                // Nothing to serve, or nobody waiting to be served: step back. Coming
                // empty-handed draws a complaint whatever the seat is doing.
                if (st.tray_code == kEmptyTray) Customer_speech(s, kEmptyHanded);
                st.cook_action = kDirLeft;
            } else {
                int dish = -1;
                for (int i = 0; i < kMenuItems; ++i) {
                    if (st.menu[size_t(i)].recipe == st.tray_code) {
                        dish = i;
                        break;
                    }
                }
                if (dish < 0) {
                    masked_draw(PicScreen, PicGrp[1], kDishX, dish_y(r), kFailedDishMask, kFailedDish);
                    Customer_speech(s, kNoDish);
                } else {
                    draw_dish(PicScreen, PicGrp[1], st.menu[size_t(dish)].parts, kDishX, dish_y(r));
                    if (st.menu[ordered_item(s)].recipe == st.tray_code) {
                        Customer_speech(s, kThanks);
                        for (int i = 0; i < 4; ++i) erase_tray_slot(i);
                        st.tray_count = 0;
                        st.tray_code = kEmptyTray;
                        st.sales += seat.price;
                        proceed();
                    } else {
                        Customer_speech(s, kWrongDish);  // the tray is kept
                    }
                }
                refresh();
            }
            st.counter_mode = 0;
            // After a thanks the cook walks back at once; after a complaint he stays
            // and bows until it is over.
            if (seat.state == kThanks) st.cook_action = kDirLeft;
            return;
        }

        case 2:
            // The trash can, one ingredient a tick, the last picked first; the tick that
            // finds the tray empty ends the visit at the cost of a reputation level.
            if (st.tray_count == 0) {
                st.tray_code = kEmptyTray;
                reputation(-1);
                st.counter_mode = 0;
                st.cook_action = kDirLeft;
                return;
            }
            PicScreen.Box(535, 325, 566, 356, kBlack);
            if (st.tray_count % 2 == 0)
                PicScreen.BitBlt(535, 325, 32, 32, PicGrp[0], 0, 0, Rop::Invert);
            else
                PicScreen.BitBlt(535, 325, 32, 32, PicGrp[0], 128, 32, Rop::Invert);
            --st.tray_count;
            erase_tray_slot(st.tray_count);
            ++st.waste_count;
            // Only the number is rewritten; the unit after it stays from the opening.
            PicScreen.Box(596, 326, 618, 336, kLightGrey);
            lprint(596, 326, splus(U" ", str(st.waste_count), 4));
            return;

        default:
            return;
    }
}

}  // namespace mg
