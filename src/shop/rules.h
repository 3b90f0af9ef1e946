// The figures of the shop day that more than the shop itself reads: how every day opens,
// what a customer sits down with, and how long the waiting line and the impatience grow.
// The shop uses them; the soak's checks of the shop hold it to them.
#pragma once

#include <cstdint>

namespace mg {

// A day opens at 8 o'clock, tick 149: the first tick turns the clock to 09:00.
constexpr uint8_t kOpeningHour = 8;
constexpr uint8_t kOpeningTick = 149;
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
