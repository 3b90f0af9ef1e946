/*
 * Turns times and text into UTC calendar dates, steps dates by whole days, and draws the daily
 * seed with its commitment. utc_date floors milliseconds to a day and formats it through
 * date_text, while parse_date checks the fixed YYYY-MM-DD shape and that the date exists. add_days
 * runs its input through parse_date first, so it only ever does arithmetic on a valid date.
 * draw_daily fills a store::DailySeed with a random decimal seed, a 16-byte hex nonce and their
 * commitment.
 */
#include "server/api/daily.h"

#include <chrono>
#include <cstdio>

#include "server/api/crypto.h"

namespace mg::api {

namespace chr = std::chrono;

namespace {

std::string date_text(chr::year_month_day d) {
    char buf[16];
    // Zero padding gives fixed-width text that parse_date accepts back: year 2026, month 3, day 5
    // gives "2026-03-05".
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", int(d.year()), unsigned(d.month()), unsigned(d.day()));
    return buf;
}

}  // namespace

std::string utc_date(int64_t ms) {
    // Flooring, not truncation, puts times before 1970 on the right day: -1 ms gives 1969-12-31.
    const chr::sys_days day = chr::floor<chr::days>(chr::sys_time<chr::milliseconds>(chr::milliseconds(ms)));
    return date_text(chr::year_month_day(day));
}

std::optional<std::string> parse_date(std::string_view t) {
    // Length and dash positions are checked first, so every index read below is in range.
    if (t.size() != 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
    auto number = [&](size_t at, size_t n) -> std::optional<int> {
        int v = 0;
        for (size_t i = at; i < at + n; ++i) {
            // Each character must be a digit, so signs and spaces that stoi would accept are
            // refused here.
            if (t[i] < '0' || t[i] > '9') return std::nullopt;
            v = v * 10 + (t[i] - '0');
        }
        return v;
    };
    const auto y = number(0, 4), m = number(5, 2), d = number(8, 2);
    if (!y || !m || !d || *y < 2000) return std::nullopt;
    const chr::year_month_day date{chr::year(*y), chr::month(unsigned(*m)), chr::day(unsigned(*d))};
    // ok() refuses days past the month's end: 2023-02-29 fails while 2024-02-29 passes.
    if (!date.ok()) return std::nullopt;
    return std::string(t);
}

std::string add_days(std::string_view date, int days) {
    // value() throws std::bad_optional_access on an invalid date, so the stoi calls below only
    // ever see digits.
    const std::string valid = parse_date(date).value();
    const auto number = [&](size_t at, size_t n) { return std::stoi(valid.substr(at, n)); };
    const chr::year_month_day d{chr::year(number(0, 4)), chr::month(unsigned(number(5, 2))),
                                chr::day(unsigned(number(8, 2)))};
    // Day arithmetic crosses month and year ends: add_days("2024-12-31", 1) gives "2025-01-01".
    return date_text(chr::year_month_day(chr::sys_days(d) + chr::days(days)));
}

std::string commitment(std::string_view date, std::string_view seed, std::string_view nonce) {
    return sha256_hex("moguriko daily " + std::string(date) + " " + std::string(seed) + " " + std::string(nonce));
}

store::DailySeed draw_daily(const std::string& date, int64_t now) {
    store::DailySeed d;
    d.date = date;
    // The seed is kept as decimal text, which seed_value reads back with stoull.
    d.seed = std::to_string(random_u64());
    d.nonce = hex(random_bytes(16));
    d.commitment = commitment(d.date, d.seed, d.nonce);
    d.created_at = now;
    return d;
}

uint64_t seed_value(const store::DailySeed& d) { return std::stoull(d.seed); }

}  // namespace mg::api
