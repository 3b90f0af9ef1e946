/*
 * Checks the shop's state after each delivered event for rules the game keeps, and returns a line
 * naming the first one broken, or an empty string. after_event is given whether TmrSystem was
 * running and what the phase was before the event. It follows phase changes, counts opened days
 * and results screens in the ShopChecks fields, and once a day has opened also runs day_broken's
 * range checks. Calls must come in event order, because opened, results_today and frozen_sales
 * carry from one call to the next.
 */
#include "driver/shop_checks.h"

#include "base/codes.h"
#include "screens/screens.h"
#include "shop/rules.h"

namespace mg {

namespace {

std::string num(long n) { return std::to_string(n); }

// Whether the surface shows a panel's top-right corner, its face and nothing black inside.
bool shows_panel(const Screen& p, const Panel& panel) {
    // Three pixels are sampled: dark grey at the right edge's top and bottom, and light grey one
    // pixel inside the top-right corner.
    return p.Point(panel.x + panel.w, panel.y) == kDarkGrey && p.Point(panel.x + panel.w - 1, panel.y + 1) == kLightGrey &&
           p.Point(panel.x + panel.w, panel.y + panel.h) == kDarkGrey;
}

// The ranges of the shop record that hold on every day once one has opened.
std::string day_broken(const Form1& f) {
    // The time is compared as a total of hour × kTicksPerHour + tick. The opening hour and tick
    // themselves are let through.
    const ShopState& s = f.st;
    // The clock never passes 21:00.
    if (s.clock_hour * kTicksPerHour + s.clock_tick > kClosingHour * kTicksPerHour &&
        !(s.clock_hour == kOpeningHour && s.clock_tick == kOpeningTick))
        return "the clock reads " + num(s.clock_hour) + ":" + num(s.clock_tick);
    if (s.clock_tick >= kTicksPerHour) return "clock_tick " + num(s.clock_tick);

    // The waiting line and the reputation.
    if (s.queue_len < 0 || s.queue_len > kLineMax) return "queue_len " + num(s.queue_len);
    // The reputation is held to 1–5 only while the shop is open.
    if (s.phase == kPhaseOpen && (s.rep_level < 1 || s.rep_level > 5)) return "rep_level " + num(s.rep_level);
    // Impatience is checked only for the slots in line, while slot 10 must be 0 whatever the
    // line's length.
    for (int k = 0; k < s.queue_len; ++k)
        if (s.queue_mood[size_t(k)] > kImpatienceMax)
            return "impatience " + num(s.queue_mood[size_t(k)]) + " in slot " + num(k);
    if (s.queue_mood[10] != 0) return "queue_mood slot 10 is not 0";

    // The tray: a sorted code of four characters that agrees with the count (while the
    // cook empties it into the trash can, the count runs ahead of the code).
    if (s.tray_count > 4) return "tray_count " + num(s.tray_count);
    if (s.tray_code.size() != 4) return "the tray code has " + num(long(s.tray_code.size())) + " characters";
    // The digits must not decrease and no digit may follow a 'Z': "13ZZ" passes, while "31ZZ" and
    // "1Z3Z" fail.
    int digits = 0, previous = -1;
    bool padding = false;
    for (char32_t c : s.tray_code) {
        if (c == U'Z') {
            padding = true;
            continue;
        }
        const int v = hex_value(c);
        if (!is_hex_digit(c) || padding || v < previous) return "the tray code " + utf8(s.tray_code) + " is not sorted";
        previous = v;
        ++digits;
    }
    // In counter_mode 2 the count may be less than the digits but never more: a count of 1 with
    // "13ZZ" passes and a count of 3 fails. In other modes the two must match.
    if (s.counter_mode == 2 ? s.tray_count > digits : s.tray_count != digits)
        return "tray_count " + num(s.tray_count) + " against the code " + utf8(s.tray_code);

    // The cook.
    if (s.cook_pos[0] > 2 || s.cook_pos[1] > 3) return "the cook stands off the grid";
    if (s.cook_action != kDirNone && s.cook_action != kDirUp && s.cook_action != kDirRight &&
        s.cook_action != kDirDown && s.cook_action != kDirLeft)
        return "cook_action " + num(s.cook_action);
    if (s.counter_mode > 2 || s.anim_frame > 3 || (s.walking != 0 && s.walking != -1))
        return "a walk value is out of range";

    // The seats.
    for (size_t i = 0; i < s.seat.size(); ++i) {
        const Seat& t = s.seat[i];
        const std::string seat = "seat " + num(long(i));
        // Seat states run from 0 up to kEmptyHanded, besides kSeatEmpty.
        if (t.state > kEmptyHanded && t.state != kSeatEmpty) return seat + " state " + num(t.state);
        // Patience must be even and at most kPatienceNone, and wait_tick may never exceed it.
        if (t.patience > kPatienceNone || t.patience % 2 != 0) return seat + " patience " + num(t.patience);
        if (t.wait_tick > t.patience) return seat + " wait_tick " + num(t.wait_tick) + " > patience";
        // An empty seat carries kPatienceNone and price 0, and is allowed only while nobody waits
        // in line.
        if (t.state == kSeatEmpty) {
            if (t.patience != kPatienceNone || t.price != 0)
                return seat + " is empty with patience " + num(t.patience) + " and price " + num(t.price);
            if (s.queue_len != 0) return seat + " is empty while " + num(s.queue_len) + " wait in line";
        } else if (t.state == 0 && t.text[1] != dec(f.ordered_item(uint8_t(i)))) {
            return seat + " waits for no menu item";
        }
    }
    return "";
}

}  // namespace

std::string ShopChecks::after_event(const Form1& f, bool system_was_enabled, uint8_t phase_before) {
    const ShopState& s = f.st;
    if (s.phase > kPhaseAbandoned) return "phase " + num(s.phase);
    // The system tick runs exactly while the shop is open.
    if (f.TmrSystem.Enabled != (s.phase == kPhaseOpen))
        return std::string("TmrSystem is ") + (f.TmrSystem.Enabled ? "running" : "stopped") + " in phase " + num(s.phase);

    // A day opens from the title with Space, always from the same values.
    if (phase_before == kPhaseTitle && s.phase == kPhaseOpen) {
        // A new day resets results_today, while opened and results keep counting over the whole
        // run.
        ++opened;
        results_today = 0;
        if (s.clock_hour != kOpeningHour || s.clock_tick != kOpeningTick)
            return "a day opens at " + num(s.clock_hour) + ":" + num(s.clock_tick);
        if (s.rep_level != kOpeningReputation || s.queue_len != kOpeningLine - kSeats || s.sales != 0 ||
            s.waste_count != 0 || s.tray_count != 0 || s.tray_code != kEmptyTray || s.cook_pos[0] != kOpeningColumn ||
            s.cook_pos[1] != kOpeningRow)
            return "a day opens from the wrong values";
        // Every seat opens in state 0 with kFirstPrice and patience_of(0).
        for (const Seat& t : s.seat)
            if (t.state != 0 || t.price != kFirstPrice || t.patience != patience_of(0))
                return "a day opens without three fresh customers";
        if (f.TmrTitle.Enabled || f.LblTitle.Visible) return "the title goes on into the day";
    } else if (phase_before != s.phase && !(phase_before == kPhaseOpen && s.phase >= kPhaseClosing) &&
               !(phase_before >= kPhaseClosing && s.phase == kPhaseTitle)) {
        // Reached for any phase change other than title to open, open to closing or later, or
        // closing or later back to title. Open straight to title is one example.
        return "phase " + num(phase_before) + " became " + num(s.phase);
    }

    // The end of a day: one results screen, drawn in the tick that ended it.
    if (system_was_enabled && !f.TmrSystem.Enabled) {
        // TmrSystem stopping during this event marks the end of a day.
        ++results;
        ++results_today;
        if (results_today != 1) return "a second results screen on the same day";
        const Screen& p = f.PicScreen;
        // Both the results panel and the verdict panel must be drawn, with pixel (5, 20) black.
        if (!shows_panel(p, kResultsPanel) || !shows_panel(p, kVerdictPanel) || p.Point(5, 20) != kBlack)
            return "the results screen is not on the surface";
        for (const auto& l : f.LblOrder)
            if (l.Visible) return "an order label stays up on the results screen";
        if (!f.TmrTitle.Enabled || f.TmrTitle.Interval != kZoomInterval)
            return "TmrTitle is not running at its zoom beat on the results";
        // best_sales must already include the day's net profit.
        if (s.best_sales < s.sales) return "best_sales is below the day's net profit";
        // The net is kept so that every later event on the results screen can be checked against
        // it.
        frozen_sales = s.sales;
    }
    if (s.phase >= kPhaseClosing && s.sales != frozen_sales) return "the net profit changed on the results screen";
    // Going from the results back to the title must restart the logo: TmrTitle running at
    // kZoomInterval and LblTitle visible.
    if (phase_before >= kPhaseClosing && s.phase == kPhaseTitle &&
        (f.TmrTitle.Interval != kZoomInterval || !f.TmrTitle.Enabled || !f.LblTitle.Visible))
        return "the title screen does not start its logo";

    if (opened == 0) return "";  // nothing below holds before the first day
    return day_broken(f);
}

}  // namespace mg
