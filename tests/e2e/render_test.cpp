// The render tool, as a bug report or the README's pictures use it: a scripted run without
// a display, its pictures the same for the same seed.
#include <gtest/gtest.h>
// After GoogleTest and the game's headers: Xlib defines macros (None, Bool, Status) that
// they also use as names.
#include "fixture.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace e2e {
namespace {

std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// A whole day played by the renderer's autoplaying cook: the pictures depend on the seed
// alone, and the cook serves what the customers ordered.
TEST(Render, ASeedGivesTheSameDayAndTheCookEarnsMoney) {
    const TempDir tmp;
    const std::string render = std::string(MG_BINARY_DIR) + "/render";
    auto day = [&](const std::string& seed, const std::string& tag) {
        Process p = spawn({render, "--seed", seed, "30:space", "31:auto", "500:shot=" + tmp.path + "/shop" + tag + ".png",
                                     "1900:shot=" + tmp.path + "/results" + tag + ".png"},
                                    {}, tmp.path + "/render" + tag + ".log");
        EXPECT_TRUE(p.wait(60s));
        EXPECT_EQ(p.status.value_or(-1), 0) << p.log();
        return p.log();
    };
    const std::string first = day("5", "a");
    day("5", "b");
    day("6", "c");
    const std::string shop = file_bytes(tmp.path + "/shopa.png");
    ASSERT_FALSE(shop.empty());
    EXPECT_EQ(file_bytes(tmp.path + "/shopb.png"), shop);
    EXPECT_EQ(file_bytes(tmp.path + "/resultsb.png"), file_bytes(tmp.path + "/resultsa.png"));
    EXPECT_NE(file_bytes(tmp.path + "/shopc.png"), shop) << "another seed played the same day";
    // The results line: closing time reached, and the day's net profit.
    const size_t at = first.find("phase 2, sales ");
    ASSERT_NE(at, std::string::npos) << first;
    EXPECT_GT(std::atoi(first.c_str() + at + 15), 1000) << first;

    Process bad = spawn({render, "30:jump"}, {}, tmp.path + "/bad.log");
    ASSERT_TRUE(bad.wait(10s));
    EXPECT_EQ(*bad.status, 2);
}

}  // namespace
}  // namespace e2e
