#include "days/day.h"

#include "screens/verdict.h"
#include "shell/form1.h"

namespace mg {

namespace {

// The values the timer handlers keep between events, copied between the shop state record
// and a day's opening, which name them alike.
template <typename From, typename To>
void copy_kept(const From& from, To& to) {
    to.cook_x = from.cook_x;
    to.cook_y = from.cook_y;
    to.cook_target[0] = from.cook_target[0];
    to.cook_target[1] = from.cook_target[1];
    to.step_x = from.step_x;
    to.step_y = from.step_y;
    to.walking = from.walking;
    to.anim_frame = from.anim_frame;
    to.rush_hour = from.rush_hour;
    to.book_index = from.book_index;
}

}  // namespace

DayOpening opening_of(const Form1& form) {
    DayOpening o;
    o.random = form.rng.state();
    o.panel_slot = form.st.panel_slot;
    copy_kept(form.st, o);
    return o;
}

void restore_opening(Form1& form, const DayOpening& o) {
    form.rng.restore(o.random);
    form.st.panel_slot = o.panel_slot;
    copy_kept(o, form.st);
}

DayOutcome outcome_of(const Form1& form, uint16_t ticks) {
    // The results screen has turned `sales` into the net profit; the takings are what it
    // showed above the waste.
    DayOutcome out;
    out.ticks = ticks;
    out.abandoned = form.st.phase != kPhaseClosing;
    out.waste = form.st.waste_count;
    out.net = form.st.sales;
    out.takings = takings_of(out.net, out.waste);
    return out;
}

}  // namespace mg
