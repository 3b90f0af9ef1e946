// Feeds arbitrary bytes to the replay reader. Every input must either be refused with a
// ReplayError that says where and what, or give a day within the reader's bounds that the
// writer writes back to the same day.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "days/replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    mg::Day d;
    try {
        d = mg::read_day(text);
    } catch (const mg::ReplayError& e) {
        if (e.what()[0] == '\0') std::abort();  // every refusal says why
        // ... and where: a line of the file, or one past its last when it is cut short.
        size_t lines = 1;
        for (char c : text) lines += c == '\n';
        if (e.line < 0 || size_t(e.line) > lines + 1) std::abort();
        return 0;
    }
    if (d.keys.size() > mg::kMaxKeys || d.opening.random.draws > mg::kMaxDraws) std::abort();
    if (d.outcome.ticks == 0 || d.outcome.ticks > mg::kDayTicks) std::abort();
    for (const mg::DayKey& k : d.keys)
        if (k.tick >= d.outcome.ticks) std::abort();
    if (!(mg::read_day(mg::write_day(d)) == d)) std::abort();
    return 0;
}
