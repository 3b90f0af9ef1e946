// The daily challenge's dates and commitments.
#include "server/api/daily.h"

#include <gtest/gtest.h>

#include "server/api/crypto.h"

namespace mg::api {
namespace {

// utc_date turns milliseconds since the epoch into a UTC YYYY-MM-DD date. 1'797'163'200'000 is
// 20800 whole days plus 43'200'000 ms, which is noon. 1'797'206'399'999 is 43'199'999 ms later,
// the date's last millisecond.
TEST(DailyDates, AreUtcDatesCheckedAsTheCalendarHasThem) {
    EXPECT_EQ(utc_date(0), "1970-01-01");
    EXPECT_EQ(utc_date(1'797'163'200'000), "2026-12-13");
    EXPECT_EQ(utc_date(1'797'206'399'999), "2026-12-13") << "the last millisecond of the date";
    // add_days crosses month and year ends, gives 2028 a February 29 and gives 2027 none.
    EXPECT_EQ(add_days("2028-02-28", 1), "2028-02-29");
    EXPECT_EQ(add_days("2027-03-01", -1), "2027-02-28");
    EXPECT_EQ(add_days("2026-12-31", 1), "2027-01-01");
    EXPECT_TRUE(parse_date("2028-02-29"));
    // parse_date refuses a day the month lacks, a month of 13 or 0, an unpadded field, another
    // separator, trailing text, a sign and a date as early as 1999-12-31.
    for (const char* bad : {"2027-02-29", "2026-13-01", "2026-00-10", "2026-1-01", "2026/01/01", "1999-12-31",
                            "2026-01-01 ", "+026-01-01"})
        EXPECT_FALSE(parse_date(bad)) << bad;
}

TEST(DailySeeds, AreDrawnAnewAndCommittedTo) {
    // Two draws for the same arguments differ in both seed and nonce, so nothing in them follows
    // from the date alone.
    const store::DailySeed a = draw_daily("2026-12-13", 5), b = draw_daily("2026-12-13", 5);
    EXPECT_NE(a.seed, b.seed);
    EXPECT_NE(a.nonce, b.nonce);
    EXPECT_EQ(a.nonce.size(), 32u);
    // The commitment is the SHA-256 hex of a fixed prefix, the date, the seed and the nonce,
    // joined by single spaces.
    EXPECT_EQ(a.commitment, sha256_hex("moguriko daily 2026-12-13 " + a.seed + " " + a.nonce));
    EXPECT_EQ(std::to_string(seed_value(a)), a.seed);
    // The known digest of "abc" checks the hash itself. base64url writes 62 and 63 as '-' and '_'
    // and adds no padding, so two bytes give three characters.
    EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(base64url("\xfb\xff\xbf"), "-_-_");
    EXPECT_EQ(base64url("ab"), "YWI");
}

}  // namespace
}  // namespace mg::api
