// The system tick: the main loop of a shop day. Every 100 ms it moves the shop clock on
// and runs the day's steps in a fixed order: the half-hourly step of the waiting line,
// the impatience step, the cook's walk, the seats, the counter and the end of the day.
#include "shell/form1.h"
#include "shop/rules.h"

namespace mg {

namespace {

// The hour figure's colour: black by day, light blue in the evening, light red at 20.
Color hour_colour(uint8_t hour) {
    if (hour <= 17) return kBlack;
    if (hour == 20) return kLightRed;
    return kLightBlue;
}

}  // namespace

void Form1::TmrSystem_Timer() {
    // The clock.
    ++st.clock_tick;
    if (st.clock_tick == kTicksPerHour) {
        ++st.clock_hour;
        st.clock_tick = 0;
        PicScreen.Box(4, 16, 35, 47, kLightGrey);
        PicScreen.ForeColor = hour_colour(st.clock_hour);
        PicScreen.FontSize = 24;
        lprint(4, 16, splus(U"0", str(st.clock_hour), 2));
        PicScreen.FontSize = 9;
        PicScreen.ForeColor = kBlack;
        // Rush hours: 12, 15, 18 and 21 o'clock.
        st.rush_hour = (st.clock_hour >= 12 && (st.clock_hour - 12) % 3 == 0) ? -1 : 0;
        if (st.clock_hour == kClosingHour) st.phase = kPhaseClosing;
    }

    // On the hour and at half past.
    if (st.clock_tick % 75 == 0) half_hour_step();

    // Every 50 ticks, every 30 in a rush hour; not as the day starts.
    if (st.clock_tick % (50 + 20 * st.rush_hour) == 0 && !(st.clock_hour == 9 && st.clock_tick == 0))
        wCustomer_Mental();

    // A walk off the grid is refused with a beep and costs the seats and the
    // counter this tick.
    const bool walked = st.cook_action == kDirNone || walk_step();
    if (walked) {
        seat_step();
        counter_step();
    }

    // The end of the day. It runs even after a refused walk, so the results always
    // appear in the very tick that closed the shop: the tick never runs on under the
    // title screen, and the clock never passes 21:00.
    if (st.phase >= kPhaseClosing) {
        TmrSystem.Stop();
        st.walking = 0;
        ending();
    }
}

}  // namespace mg
