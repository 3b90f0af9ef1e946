/*
 * Records days by listening to a Driver: before() sees each delivery before the game handles it,
 * and after() sees it afterwards. A Space on the title screen copies the opening in before().
 * after() then checks that the shop really opened and starts counting system ticks, while before()
 * stamps each later key with that count. When the phase leaves open or kDayTicks ticks have
 * passed, the outcome is taken. The day then waits in finished_ for take(), unless dropped_ names
 * a reason it was not kept.
 */
#include "days/recorder.h"

#include <chrono>

#include "days/replay.h"

namespace mg {

const char kGameVersion[] = MG_VERSION;

Stamp utc_now() {
    using namespace std::chrono;
    // Floored to whole seconds, so the split into a day and a time of day gives whole seconds.
    const auto now = floor<seconds>(system_clock::now());
    const auto days = floor<std::chrono::days>(now);
    const year_month_day ymd{days};
    // The time of day is measured from that day's midnight, which keeps the hours within 0 to 23.
    const hh_mm_ss hms{now - days};
    Stamp s;
    s.year = int16_t(int(ymd.year()));
    s.month = uint8_t(unsigned(ymd.month()));
    s.day = uint8_t(unsigned(ymd.day()));
    s.hour = uint8_t(hms.hours().count());
    s.minute = uint8_t(hms.minutes().count());
    s.second = uint8_t(hms.seconds().count());
    s.utc_offset = 0;
    return s;
}

// Both callbacks capture `this`, and the destructor removes the listener, so the driver never
// calls a recorder that is gone.
DayRecorder::DayRecorder(Driver& driver, const FileDigests& files)
    : driver_(driver),
      listener_{[this](const Delivery& d) { before(d); }, [this](const Delivery& d) { after(d); }},
      files_(files) {
    driver_.add_listener(listener_);
}

DayRecorder::~DayRecorder() { driver_.remove_listener(listener_); }

std::optional<Day> DayRecorder::take() {
    // Moving out of an optional leaves it engaged and holding a moved-from Day. reset() is what
    // makes take() hand a day over only once.
    std::optional<Day> out = std::move(finished_);
    finished_.reset();
    return out;
}

void DayRecorder::before(const Delivery& d) {
    if (d.kind != Delivery::Key) return;
    const Form1& form = driver_.form;
    if (recording_) {
        if (day_.keys.size() < kMaxKeys)
            day_.keys.push_back({ticks_, d.key});
        else
            dropped_ = "the day had more than " + std::to_string(kMaxKeys) + " keys";
        return;
    }
    // Space on the title screen opens the shop: what the day starts from is taken now,
    // before the opening shuffles the panels and draws the first orders.
    if (form.st.phase == kPhaseTitle && d.key == kVkSpace && !driver_.replaying) {
        opening_ = true;
        day_ = Day{};
        day_.game = kGameVersion;
        day_.played = clock ? clock() : utc_now();
        day_.files = files_;
        day_.opening = opening_of(form);
        day_.keys.reserve(256);
        ticks_ = 0;
        dropped_.clear();
    }
}

void DayRecorder::after(const Delivery& d) {
    const Form1& form = driver_.form;
    if (opening_) {
        opening_ = false;
        // If the Space did not leave the shop open, no recording starts, and the copied opening
        // waits to be overwritten by the next Space.
        recording_ = form.st.phase == kPhaseOpen;
        if (recording_ && day_.opening.random.draws > kMaxDraws)
            dropped_ = "the run drew more than " + std::to_string(kMaxDraws) + " random numbers before the day";
        return;
    }
    if (!recording_ || d.kind != Delivery::System) return;
    ++ticks_;
    // The day ends either when the phase leaves open or when ticks_ reaches kDayTicks. If the
    // phase still reads open at kDayTicks, the day is dropped below.
    if (form.st.phase == kPhaseOpen && ticks_ < kDayTicks) return;
    // The tick that ended the day has drawn the results screen.
    recording_ = false;
    day_.outcome = outcome_of(form, ticks_);
    if (form.st.phase == kPhaseOpen) dropped_ = "the day did not end at 21:00";
    // dropped_ keeps its reason for dropped() until the next opening clears it.
    if (dropped_.empty()) finished_ = std::move(day_);
    day_ = Day{};
}

}  // namespace mg
