// Token buckets on an injected clock: the burst, the refill, the answer's wait, the bound on
// memory, and the keys of addresses.
#include "server/http/rate_limiter.h"

#include <gtest/gtest.h>

namespace mg::test {
namespace {

using namespace std::chrono_literals;

struct FakeClock {
    std::chrono::steady_clock::time_point now{};
    http::RateLimiter::Clock clock() {
        return [this] { return now; };
    }
};

TEST(RateLimiter, LetsTheBurstThroughThenRefillsAtItsRate) {
    FakeClock t;
    http::RateLimiter limiter({0.5, 3}, 100, t.clock());  // a token every two seconds
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.take("a").allowed) << i;
    const http::RateDecision refused = limiter.take("a");
    EXPECT_FALSE(refused.allowed);
    EXPECT_EQ(refused.retry_after, 2);
    EXPECT_TRUE(limiter.take("b").allowed);  // another key, another bucket

    t.now += 1500ms;
    const http::RateDecision soon = limiter.take("a");
    EXPECT_FALSE(soon.allowed);
    EXPECT_EQ(soon.retry_after, 1);  // half a second left, rounded up
    t.now += 500ms;
    EXPECT_TRUE(limiter.take("a").allowed);
    EXPECT_FALSE(limiter.take("a").allowed);

    // Idle for long, it holds the burst and no more.
    t.now += 1h;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.take("a").allowed);
    EXPECT_FALSE(limiter.take("a").allowed);
}

TEST(RateLimiter, LetsAPlayersQueueOfAHundredDaysThroughWithinAMinute) {
    FakeClock t;
    http::RateLimiter limiter(http::kPerPlayer, http::kRateKeys, t.clock());
    for (int i = 0; i < 100; ++i) {
        EXPECT_TRUE(limiter.take("player").allowed) << i;
        t.now += 600ms;
    }
    // ... and the address the player sends from lets those and a page's load through.
    http::RateLimiter by_address(http::kPerAddress, http::kRateKeys, t.clock());
    for (int i = 0; i < 130; ++i) EXPECT_TRUE(by_address.take("192.0.2.1").allowed) << i;
}

TEST(RateLimiter, KeepsItsMemoryBoundedUnderAFloodOfKeys) {
    FakeClock t;
    http::RateLimiter limiter({1, 2}, 100, t.clock());
    ASSERT_TRUE(limiter.take("victim").allowed);
    ASSERT_TRUE(limiter.take("victim").allowed);
    for (int i = 0; i < 10000; ++i) {
        limiter.take("flood-" + std::to_string(i));
        ASSERT_LE(limiter.size(), 100u);
    }
    // Buckets that have filled up again are forgotten as other keys come.
    t.now += 10s;
    for (int i = 0; i < 50; ++i) limiter.take("late-" + std::to_string(i));
    EXPECT_LE(limiter.size(), 60u);
    EXPECT_TRUE(limiter.take("victim").allowed);  // forgotten or refilled: whole again
}

TEST(RateLimiter, KeysAddressesByClient) {
    const struct {
        const char* peer;
        const char* key;
    } cases[] = {
        {"192.0.2.7", "192.0.2.7"},
        {"::ffff:192.0.2.7", "192.0.2.7"},
        {"2001:db8:1:2:3:4:5:6", "2001:db8:1:2::/64"},
        {"2001:db8:1:2:ffff::1", "2001:db8:1:2::/64"},
        {"::1", "::/64"},
        {"-", "-"},
    };
    for (const auto& k : cases) EXPECT_EQ(http::address_key(k.peer), k.key) << k.peer;
}

}  // namespace
}  // namespace mg::test
