/*
 * Captures and restores the part of the shop record and the random-number state that a kept day
 * starts from, and sums up how a day ended. opening_of and restore_opening copy the same fields in
 * opposite directions. A field added to one but not the other would make a replay start from a
 * state other than the recorded one.
 */
#include "driver/day.h"

#include "screens/verdict.h"
#include "shell/form1.h"

namespace mg {

DayOpening opening_of(const Form1& form) {
    const ShopState& st = form.st;
    DayOpening o;
    o.random = form.rng.state();
    o.panel_slot = st.panel_slot;
    o.cook_x = st.cook_x;
    o.cook_y = st.cook_y;
    o.cook_target[0] = st.cook_target[0];
    o.cook_target[1] = st.cook_target[1];
    o.step_x = st.step_x;
    o.step_y = st.step_y;
    o.walking = st.walking;
    o.anim_frame = st.anim_frame;
    o.rush_hour = st.rush_hour;
    o.book_index = st.book_index;
    return o;
}

void restore_opening(Form1& form, const DayOpening& o) {
    ShopState& st = form.st;
    form.rng.restore(o.random);
    st.panel_slot = o.panel_slot;
    st.cook_x = o.cook_x;
    st.cook_y = o.cook_y;
    st.cook_target[0] = o.cook_target[0];
    st.cook_target[1] = o.cook_target[1];
    st.step_x = o.step_x;
    st.step_y = o.step_y;
    st.walking = o.walking;
    st.anim_frame = o.anim_frame;
    st.rush_hour = o.rush_hour;
    st.book_index = o.book_index;
}

DayOutcome outcome_of(const Form1& form, uint16_t ticks) {
    // The results screen has turned `sales` into the net profit; the takings are what it
    // showed above the waste.
    DayOutcome out;
    out.ticks = ticks;
    // Any phase other than kPhaseClosing counts as abandoned, a game still open included.
    out.abandoned = form.st.phase != kPhaseClosing;
    out.waste = form.st.waste_count;
    out.net = form.st.sales;
    // The waste is added back to the net: a net of 3250 with 4 wasted items gives takings of 3250
    // + 4 × kWasteCost.
    out.takings = out.net + int32_t(out.waste) * kWasteCost;
    return out;
}

}  // namespace mg
