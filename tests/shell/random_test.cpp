// The game's random numbers: the same sequence as the standard distribution gave on
// libstdc++ before the draw was our own (the screenshots and the tests were made with it),
// on every library, and a generator that comes back from its seed and draw count.
#include <cstdint>

#include "support/support.h"

namespace mg::test {
namespace {

TEST(Random, DrawsOfAKnownSeedAreTheOnesLibstdcxxGave) {
    // uniform_real_distribution<double>(0, 1) over mt19937_64 with libstdc++ 12.
    struct Case {
        uint64_t seed;
        double u[6];
    };
    const Case cases[] = {
        {20261213, {0x1.d95c4b27efd71p-1, 0x1.86f78bd106294p-1, 0x1.4edff30c05665p-1, 0x1.a709d52e1c65ep-1,
                    0x1.d12502b0d6edap-1, 0x1.add851a7995c1p-1}},
        {7, {0x1.823eca63d6cdbp-1, 0x1.e60acea8f4698p-1, 0x1.e0edcc1206968p-4, 0x1.c8a8d809b3ffp-1,
             0x1.2152fc3e853efp-3, 0x1.c352ba403fbb3p-5}},
        {0, {0x1.4741be2e5a0eep-3, 0x1.fbfa74f87c81fp-1, 0x1.442642fe065d1p-5, 0x1.31ead2079dc8p-1,
             0x1.15a66026760e5p-1, 0x1.d440c55fabfd4p-5}},
    };
    for (const Case& c : cases) {
        Random r;
        r.seed(c.seed);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(r.uniform(), c.u[i]) << "seed " << c.seed << " draw " << i;
    }
}

TEST(Random, CanonicalRoundsTiesToEvenAndStaysBelowOne) {
    // What libstdc++ gave for these engine outputs: exact below 2^53, rounded to nearest
    // (ties to even) above, and the results that round to 1 clamped below it.
    const struct {
        uint64_t x;
        double u;
    } cases[] = {
        {0, 0.0},
        {1, 0x1p-64},
        {0x7ff, 0x1.ffcp-54},
        {0x8000000000000000, 0x1p-1},
        {0x8000000000000400, 0x1p-1},                // a tie, to the even neighbour below
        {0x8000000000000c00, 0x1.0000000000002p-1},  // a tie, to the even neighbour above
        {0xfffffffffffff800, 0x1.fffffffffffffp-1},
        {0xfffffffffffffbff, 0x1.fffffffffffffp-1},
        {0xfffffffffffffc00, 0x1.fffffffffffffp-1},  // rounds to 2^64: clamped
        {UINT64_MAX, 0x1.fffffffffffffp-1},
    };
    for (const auto& c : cases) EXPECT_EQ(canonical(c.x), c.u) << std::hex << c.x;
}

TEST(Random, RestoreContinuesWhereTheStateWas) {
    Random a;
    a.seed(123456789);
    for (int i = 0; i < 1000; ++i) a.next();
    EXPECT_EQ(a.state(), (RandomState{123456789, 1000}));

    Random b;
    b.seed(1);
    b.next();
    b.restore(a.state());
    EXPECT_EQ(b.state(), a.state());
    for (int i = 0; i < 50; ++i) ASSERT_EQ(b.next(), a.next()) << i;

    // Seeding again starts the count again.
    a.seed(5);
    EXPECT_EQ(a.state(), (RandomState{5, 0}));
}

}  // namespace
}  // namespace mg::test
