#include "server/http/rate_limiter.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace mg::http {

RateLimiter::RateLimiter(RateLimit limit, size_t max_keys, Clock clock)
    : limit_(limit), max_keys_(max_keys), clock_(std::move(clock)) {
    if (!(limit.per_second > 0) || !(limit.burst >= 1) || max_keys == 0)
        throw std::invalid_argument("a rate limit needs a positive rate, a burst of at least 1 and room for a key");
}

bool RateLimiter::full_again(const Bucket& b, std::chrono::steady_clock::time_point now) const {
    const double idle = std::chrono::duration<double>(now - b.at).count();
    return b.tokens + idle * limit_.per_second >= limit_.burst;
}

RateDecision RateLimiter::take(std::string_view key) {
    const auto now = clock_();
    std::lock_guard lock(m_);
    // Forget a couple of the buckets used longest ago if they have filled up again: they
    // would act exactly as new ones. Two per call keep up with the one a call may add.
    for (int i = 0; i < 2 && !recent_.empty(); ++i) {
        auto oldest = buckets_.find(recent_.back());
        if (oldest->first == key || !full_again(oldest->second, now)) break;
        buckets_.erase(oldest);
        recent_.pop_back();
    }
    auto it = buckets_.find(std::string(key));
    if (it == buckets_.end()) {
        if (buckets_.size() >= max_keys_) {
            buckets_.erase(recent_.back());
            recent_.pop_back();
        }
        recent_.emplace_front(key);
        it = buckets_.emplace(std::string(key), Bucket{limit_.burst, now, recent_.begin()}).first;
    } else {
        recent_.splice(recent_.begin(), recent_, it->second.order);
        Bucket& b = it->second;
        // A clock that went back (it should not: it is steady) adds nothing.
        const double idle = std::max(0.0, std::chrono::duration<double>(now - b.at).count());
        b.tokens = std::min(limit_.burst, b.tokens + idle * limit_.per_second);
        b.at = now;
    }
    Bucket& b = it->second;
    if (b.tokens >= 1) {
        b.tokens -= 1;
        return {true, 0};
    }
    const double wait = (1 - b.tokens) / limit_.per_second;
    return {false, std::max(1, int(std::ceil(wait)))};
}

size_t RateLimiter::size() const {
    std::lock_guard lock(m_);
    return buckets_.size();
}

std::string address_key(std::string_view peer) {
    const std::string text(peer);
    unsigned char a[16];
    if (::inet_pton(AF_INET6, text.c_str(), a) != 1) return text;  // IPv4, or not an address
    static constexpr unsigned char kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    char out[INET6_ADDRSTRLEN];
    if (std::equal(kMapped, kMapped + 12, a)) {
        ::inet_ntop(AF_INET, a + 12, out, sizeof out);
        return out;
    }
    std::fill(a + 8, a + 16, 0);
    ::inet_ntop(AF_INET6, a, out, sizeof out);
    return std::string(out) + "/64";
}

}  // namespace mg::http
