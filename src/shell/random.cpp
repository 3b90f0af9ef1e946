#include "shell/random.h"

namespace mg {

double canonical(uint64_t x) {
    // The conversion rounds to nearest, ties to even, as IEEE arithmetic does on every
    // machine we build for; the division by a power of two is exact. Values of x that
    // round up to 2^64 would give 1, which [0, 1) excludes.
    const double u = double(x) * 0x1p-64;
    return u < 1.0 ? u : 0x1.fffffffffffffp-1;
}

void Random::seed(uint64_t s) {
    engine_.seed(s);
    seed_ = s;
    draws_ = 0;
}

void Random::restore(const RandomState& at) {
    seed(at.seed);
    engine_.discard(at.draws);
    draws_ = at.draws;
}

uint64_t Random::next() {
    ++draws_;
    return engine_();
}

}  // namespace mg
