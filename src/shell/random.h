// The game's one random generator: a 64-bit Mersenne twister and the uniform draw in
// [0, 1) that every random choice takes. The draw is written here rather than taken from
// the standard library's distributions, whose results differ between libraries: it gives
// exactly what libstdc++'s uniform_real_distribution<double>(0, 1) gives over this engine,
// on every library (libstdc++, libc++, MinGW's), so a day plays the same everywhere.
//
// The generator also counts the 64-bit numbers it has given since it was seeded: the seed
// and that count name its state in a few digits, and restore() brings it back.
#pragma once

#include <cstdint>
#include <random>

namespace mg {

// The uniform number in [0, 1) of one 64-bit draw: the draw rounded to the nearest double
// (ties to even) and divided by 2^64, a result of 1 taken back to the largest double below 1.
double canonical(uint64_t x);

// Where a generator stands: its seed and the draws taken since.
struct RandomState {
    uint64_t seed = 0;
    uint64_t draws = 0;
    friend bool operator==(const RandomState&, const RandomState&) = default;
};

class Random {
public:
    Random() { seed(std::mt19937_64::default_seed); }

    // Starts the sequence of `s` from its beginning.
    void seed(uint64_t s);
    // Puts the generator where `at` says: seeded with at.seed, then at.draws draws on.
    // Takes time in proportion to at.draws (a few ms for a million).
    void restore(const RandomState& at);
    RandomState state() const { return {seed_, draws_}; }

    // The next 64-bit number.
    uint64_t next();
    // The next uniform number in [0, 1).
    double uniform() { return canonical(next()); }

private:
    std::mt19937_64 engine_;
    uint64_t seed_ = 0;
    uint64_t draws_ = 0;
};

}  // namespace mg
