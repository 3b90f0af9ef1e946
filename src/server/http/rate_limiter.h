// Token buckets keyed by a string (a client's address; the API keys by player too). Each
// key's bucket holds up to `burst` tokens and gains `per_second` of them a second; a request
// takes one. Memory is bounded: a bucket that has filled up again is the same as a new one
// and is forgotten, and past `max_keys` the bucket used longest ago goes, so a flood of
// distinct keys cannot make the table grow.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace mg::http {

struct RateLimit {
    double per_second = 1;
    double burst = 1;  // at least 1
};

// Per address, over every request (the site's files too). A page's first load asks for
// some thirty files and a player may send a queue of a hundred days at once, so the
// burst holds several such loads at once from one address (a household, a school behind
// one address); twenty a second after that is far above what a person's page asks for.
inline constexpr RateLimit kPerAddress{20, 400};
// Per player, over the days sent: a player who played offline sends the hundred days kept
// in the queue within a minute, and all of them pass on the burst alone; after that one
// every five seconds (twelve a minute), while playing a day takes minutes in real time.
inline constexpr RateLimit kPerPlayer{0.2, 120};
// Keys remembered at most (each costs the key and some 100 bytes).
inline constexpr size_t kRateKeys = 65536;

struct RateDecision {
    bool allowed = false;
    int retry_after = 0;  // seconds until a token is there again, when not allowed (>= 1)
};

class RateLimiter {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit RateLimiter(RateLimit limit, size_t max_keys = kRateKeys,
                         Clock clock = std::chrono::steady_clock::now);

    // Takes a token from `key`'s bucket if it has one.
    RateDecision take(std::string_view key);
    // Keys remembered now.
    size_t size() const;

private:
    struct Bucket {
        double tokens;
        std::chrono::steady_clock::time_point at;  // when `tokens` was last brought up to date
        std::list<std::string>::iterator order;    // the key's place in `recent_`
    };
    bool full_again(const Bucket& b, std::chrono::steady_clock::time_point now) const;

    const RateLimit limit_;
    const size_t max_keys_;
    const Clock clock_;
    mutable std::mutex m_;
    std::unordered_map<std::string, Bucket> buckets_;
    std::list<std::string> recent_;  // the keys, the one used last first
};

// The key for a client's address: an IPv4 address as it is (also when it comes mapped into
// IPv6, "::ffff:192.0.2.1"); an IPv6 address by its /64 network, the block one subscriber
// holds, so that one client cannot get a fresh bucket from each of its addresses.
std::string address_key(std::string_view peer);

}  // namespace mg::http
