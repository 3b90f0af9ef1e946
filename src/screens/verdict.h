// The net profit and the verdict of the day's results screen (Form1::ending draws them),
// for whoever else tells a day's outcome: the recorder of days and the replay's reader.
#pragma once

#include <cstdint>
#include <string_view>

namespace mg {

constexpr int32_t kWasteCost = 50;  // yen per ingredient thrown away

// The day's net profit: the takings less the cost of the waste.
constexpr int32_t net_profit(int32_t takings, int16_t waste) { return takings - int32_t(waste) * kWasteCost; }
// And back: the takings of a day whose results show net profit `net` with `waste`, as
// `sales` holds only the net profit once the results are up.
constexpr int32_t takings_of(int32_t net, int16_t waste) { return net + int32_t(waste) * kWasteCost; }

// The heading tab's text and the verdict's two lines.
struct Verdict {
    std::u32string_view heading;
    std::u32string_view first;
    std::u32string_view second;
};

// What the results screen says of a day that ended in `phase` (closing time, or anything
// else for the abandoned shop) with these takings and net profit.
Verdict day_verdict(uint8_t phase, int32_t takings, int32_t net);

}  // namespace mg
