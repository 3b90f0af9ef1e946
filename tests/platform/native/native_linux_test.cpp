// What Linux gives the game: the Japanese faces fontconfig finds, and the refusal to start
// when it has none.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/startup_error.h"
#include "platform/native/native.h"
#include "support/support.h"

namespace mg {
namespace {

namespace fs = std::filesystem;

TEST(NativePlatform, FindsAGothicAndAMinchoFace) {
    const Platform p = native_platform();
    EXPECT_TRUE(fs::is_regular_file(p.gothic.path)) << p.gothic.path;
    EXPECT_TRUE(fs::is_regular_file(p.mincho.path)) << p.mincho.path;
    EXPECT_NE(p.gothic.path, p.mincho.path);
    EXPECT_EQ(p.decode_sjis, &decode_sjis);
}

// Without a face that covers Japanese text start-up stops, saying what to install.
// fontconfig reads its configuration once in a process, so each configuration is tried in
// a fresh run of the test program (a death test in the "threadsafe" style starts one),
// with FONTCONFIG_FILE pointing at it before fontconfig starts.
TEST(NativePlatformDeathTest, WithoutAJapaneseFaceStartUpIsRefused) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const fs::path dir = test::out_path("fontconfig-test");
    fs::create_directories(dir / "empty");
    const struct {
        const char* what;
        fs::path fonts;
    } configs[] = {
        {"no fonts at all", dir / "empty"},
        {"Latin fonts only", "/usr/share/fonts/truetype/dejavu"},
    };
    for (const auto& c : configs) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(fs::is_directory(c.fonts)) << c.fonts << " (Debian: fonts-dejavu-core)";
        const fs::path conf = dir / (c.fonts.filename().string() + ".conf");
        std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                            << "<fontconfig><dir>" << c.fonts.string() << "</dir><cachedir>"
                            << (dir / "cache").string() << "</cachedir></fontconfig>\n";
        ::setenv("FONTCONFIG_FILE", conf.c_str(), 1);
        EXPECT_EXIT(
            {
                try {
                    native_platform();
                } catch (const StartupError& e) {
                    std::fprintf(stderr, "%s\n", e.what());
                    std::exit(e.kind == StartupError::NoFont ? 3 : 4);
                }
                std::exit(0);
            },
            ::testing::ExitedWithCode(3),
            "no Japanese monospace font found by fontconfig");
        ::unsetenv("FONTCONFIG_FILE");
    }
}

}  // namespace
}  // namespace mg
