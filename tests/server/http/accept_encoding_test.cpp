// The weights of Accept-Encoding, as RFC 9110 has them.
#include "server/http/accept_encoding.h"

#include <gtest/gtest.h>

namespace mg::test {
namespace {

TEST(AcceptEncoding, WeighsEachCodingByItsOwnEntryElseTheWildcard) {
    const struct {
        const char* header;
        const char* coding;
        double weight;
    } cases[] = {
        {"", "br", 0},
        {"br", "br", 1},
        {"BR", "br", 1},
        {" gzip ;  q=0.5 , br", "gzip", 0.5},
        {"gzip;q=0.123", "gzip", 0.123},
        {"gzip;Q=0", "gzip", 0},
        {"x-gzip", "gzip", 1},
        {"br;q=0.000", "br", 0},
        {"br;q=1.000", "br", 1},
        {"br;q=1.001", "br", 0},      // above 1: not a weight, the entry does not count
        {"br;q=0.5x", "br", 0},
        {"br;q=.5", "br", 0},
        {"br;q=0.1234", "br", 0},
        {"br;q=", "br", 0},
        {"*;q=0.3", "br", 0.3},
        {"*;q=0.3, br;q=0.7", "br", 0.7},
        {"br;q=0, *", "br", 0},       // its own entry wins over the wildcard
        {"br;q=0, gzip", "gzip", 1},  // a coding's weight is its own, not the one before's
        {"br;q=0.2, br;q=0.9", "br", 0.2},
        {"gzip, deflate", "br", 0},
        {"br;level=5;q=0.4", "br", 0.4},
        {",,, br ,,", "br", 1},
    };
    for (const auto& k : cases)
        EXPECT_DOUBLE_EQ(http::accept_weight(k.header, k.coding), k.weight) << k.header << " / " << k.coding;
}

TEST(AcceptEncoding, PrefersTheHeavierCodingAndBrOnATie) {
    using V = std::vector<std::string_view>;
    EXPECT_EQ(http::preferred_codings("gzip, br"), (V{"br", "gzip"}));
    EXPECT_EQ(http::preferred_codings("gzip;q=1, br;q=0.9"), (V{"gzip", "br"}));
    EXPECT_EQ(http::preferred_codings("gzip"), (V{"gzip"}));
    EXPECT_EQ(http::preferred_codings("identity"), V{});
    EXPECT_EQ(http::preferred_codings("br;q=0, gzip;q=0"), V{});
}

}  // namespace
}  // namespace mg::test
