/*
 * Builds real days for replay tests from the shipped files. The files and their digests are read
 * once, into function-local statics. Each day runs a headless game from its seed and opens the
 * shop with Space. The autoplaying cook then presses keys tick by tick until the shop leaves its
 * open phase, and the recorder hands back the day.
 */
#include "support/days.h"

#include <stdexcept>

#include "days/digest.h"
#include "days/recorder.h"
#include "driver/autoplay.h"
#include "driver/headless.h"
#include "support/support.h"

namespace mg::test {

const FileDigests& shipped_digests() {
    static const FileDigests d = digests_in(data_dir());
    return d;
}

const GameFiles& shipped_files() {
    static const GameFiles f = read_game_files(data_dir(), platform().decode_sjis);
    return f;
}

Day autoplayed_first_day(uint64_t seed, uint64_t title_ms) {
    Headless g(shipped_files(), platform(), seed);
    DayRecorder rec(g.driver, shipped_digests());
    // A fixed stamp keeps the recorded day identical from run to run.
    rec.clock = [] { return Stamp{2026, 12, 13, 21, 5, 9, 60}; };
    g.run(title_ms);
    g.key(kVkSpace);
    Autoplay cook;
    while (g.f->st.phase == kPhaseOpen) {
        if (const auto k = cook.next_key(*g.f)) g.key(*k);
        g.ticks(1);
    }
    std::optional<Day> day = rec.take();
    // The recorder can decline to keep a day, and its reason goes into the exception.
    if (!day) throw std::runtime_error("the autoplayed day was not kept: " + rec.dropped());
    return *day;
}

}  // namespace mg::test
