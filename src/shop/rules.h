// The figures of the shop day that more than the shop itself reads: how every day opens,
// what a customer sits down with, and how long the waiting line and the impatience grow.
// The shop uses them; the soak's checks of the shop hold it to them.
#pragma once

#include <cstdint>

namespace mg {

// The shop's clock: an hour is 150 ticks of the system timer (15 s of real time). A day
// opens at 8 o'clock, tick 149: the first tick turns the clock to 09:00. The tick that
// reaches 21:00 closes the shop and draws the results.
constexpr uint8_t kTicksPerHour = 150;
constexpr uint8_t kOpeningHour = 8;
constexpr uint8_t kOpeningTick = 149;
constexpr uint8_t kClosingHour = 21;
// The longest day, in ticks from the opening: the one to 09:00, then the hours to 21:00.
constexpr uint16_t kDayTicks = (kTicksPerHour - kOpeningTick) + (kClosingHour - kOpeningHour - 1) * kTicksPerHour;
static_assert(kDayTicks == 1801);
// The cook's first place: the aisle, second row.
constexpr uint8_t kOpeningColumn = 1;
constexpr uint8_t kOpeningRow = 1;
// The reputation a day opens with, and the calm line of customers it opens with; the
// three empty seats take the first of them at once.
constexpr int16_t kOpeningReputation = 3;
constexpr int16_t kOpeningLine = 5;
constexpr int16_t kSeats = 3;

// What a customer pays when he sits down; every pass of his order's text lowers it.
constexpr int16_t kFirstPrice = 500;
// A seated customer's patience, from his impatience in the line: 0-5 long, 6-11 middle,
// 12-14 short; an empty seat has kPatienceNone.
constexpr uint8_t patience_of(uint8_t impatience) { return uint8_t(4 - 2 * (impatience / 6)); }
constexpr uint8_t kPatienceNone = 6;

// The waiting line's length and a waiting customer's impatience at the most.
constexpr int16_t kLineMax = 10;
constexpr uint8_t kImpatienceMax = 14;

}  // namespace mg
