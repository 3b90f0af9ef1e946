// The daily challenge's seeds and dates. Each UTC date has one seed, drawn from the
// cryptographic random source by whoever asks first (the store keeps the first and every
// process agrees), with a nonce; its commitment, the SHA-256 of "moguriko daily DATE SEED
// NONCE" in hex, is published from the day before, and the seed and nonce are revealed to a
// player who opens an attempt that date (and to everyone once the date has passed), so
// anyone can check that the seed was fixed before the date began.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/store/daily.h"

namespace mg::api {

// The UTC date of a time in milliseconds since 1970: "2026-12-13".
std::string utc_date(int64_t ms);
// A date written YYYY-MM-DD that is a real date (leap days included) from 2000 to 9999.
std::optional<std::string> parse_date(std::string_view text);
// The date `days` after (or before) `date` (a valid date).
std::string add_days(std::string_view date, int days);

std::string commitment(std::string_view date, std::string_view seed, std::string_view nonce);

// A seed and a nonce for `date`, drawn now.
store::DailySeed draw_daily(const std::string& date, int64_t now);

// The seed as a number (it is kept as decimal text).
uint64_t seed_value(const store::DailySeed& d);

}  // namespace mg::api
