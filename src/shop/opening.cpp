// Opening the shop: the day's fields are reset, the whole shop screen is drawn, the
// cook takes his first place and the first customers sit down; then the system tick
// takes over from the title timer. Also the sales figure, drawn here and after every sale.
#include "base/codes.h"
#include "shell/form1.h"
#include "shop/rules.h"

namespace mg {

void Form1::Open_prepare() {
    // The day's fields, in this order.
    st.clock_hour = kOpeningHour;
    st.clock_tick = kOpeningTick;
    st.cook_pos[0] = kOpeningColumn;
    st.cook_pos[1] = kOpeningRow;
    st.cook_action = kDirNone;
    st.sales = 0;
    st.tray_code = kEmptyTray;
    st.tray_count = 0;
    st.waste_count = 0;
    st.counter_mode = 0;
    st.queue_len = 0;
    st.rep_level = 0;

    PicScreen.Cls();

    // The static shop screen, back to front.
    panelbox(0, 0, 85, 50);  // clock box
    lprint(2, 2, U"時計");
    panelbox(2, 14, 82, 34);  // clock face; the hour goes at (4, 16) from the first tick
    lprint(36, 33, U"時です。");

    panelbox(501, 0, 134, 50);  // sales box
    lprint(503, 2, U"売上");
    panelbox(503, 14, 130, 34);
    proceed();

    for (int k = 0; k < 4; ++k) {  // tray slots
        const int a = 43 * k;
        panelbox(int16_t(200 + a), 0, 41, 57);   // slot plate
        panelbox(int16_t(202 + a), 2, 37, 37);   // icon frame
        PicScreen.Box(204 + a, 4, 237 + a, 37, kBlack);  // icon well
        panelbox(int16_t(202 + a), 41, 37, 14);  // label plate
    }

    ingredients_panel();

    PicScreen.Box(235, 66, 268, 299, kCounterTop);    // counter top, upright part
    PicScreen.Box(269, 284, 615, 299, kCounterTop);   // counter top, lower part
    PicScreen.Box(235, 300, 615, 307, kCounterFront);  // counter front
    PicScreen.Box(243, 308, 607, 315, palette(9));     // counter base

    panelbox(571, 322, 63, 34);  // trash can
    PicScreen.Box(575, 326, 582, 333, kBlack);
    panelbox(594, 324, 38, 14);  // waste count plate
    lprint(596, 326, U"   0個");
    lprint(575, 342, U"ごみ箱");

    for (int s = 0; s < 3; ++s) {
        const int16_t y = int16_t(80 * s);
        st.seat[size_t(s)].state = kSeatEmpty;
        panelbox(369, int16_t(80 + y), 60, 34);  // seat panel
        panelbox(371, int16_t(98 + y), 32, 14);  // price box
        panelbox(413, int16_t(98 + y), 14, 14);  // patience box
        LblOrder[size_t(s)].Caption.clear();      // the label lies over the seat panel's top
        LblOrder[size_t(s)].Visible = true;
    }

    panelbox(494, 141, 93, 69);  // waiting line and reputation
    lprint(496, 143, U"順番待ち,評判");
    panelbox(496, 155, 89, 38);
    PicScreen.Box(498, 157, 583, 191, kBlack);  // the line's well
    panelbox(496, 195, 89, 13);
    PicScreen.Box(498, 197, 583, 206, kBlack);  // the reputation bar's well

    // The cook's first pose, XORed onto the black aisle.
    PicScreen.BitBlt(st.cook_grid[0][1][1], st.cook_grid[1][1][1], 32, 32, PicGrp[0], 32, 32,
                     Rop::Invert);
    refresh();

    // Reputation 3, a calm line of five; the empty seats take three of them.
    reputation(kOpeningReputation);
    st.queue_mood.fill(0);
    wTurn(kOpeningLine);

    // The system tick takes over; the shop is open only once all is in place.
    TmrTitle.Stop();
    LblTitle.Visible = false;
    TmrSystem.Start();
    st.phase = kPhaseOpen;
}

void Form1::proceed() {
    PicScreen.Box(505, 16, 632, 47, kLightGrey);
    PicScreen.FontSize = 24;
    // "\" shows as the yen sign; seven right-aligned cells and a full stop fill the box.
    lprint(505, 16, splus(U" ", U"\\" + dec(st.sales), 7) + U".");
    PicScreen.FontSize = 9;
}

}  // namespace mg
