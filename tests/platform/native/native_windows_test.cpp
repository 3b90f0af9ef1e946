// The faces on Windows: MS Gothic and MS Mincho from the font folder, each one missing
// there replaced by the IPA face shipped in fonts/ beside the program, and a refusal that
// names both files when a face is in neither place. Folders with Japanese names work as
// any other.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/files.h"
#include "base/startup_error.h"
#include "platform/native/native.h"
#include "platform/native/native_windows.h"
#include "screen/fonts.h"
#include "support/support.h"

namespace mg {
namespace {

namespace fs = std::filesystem;

std::string text(const fs::path& p) {
    const std::u8string s = p.u8string();
    return {s.begin(), s.end()};
}

class WindowsFaces : public ::testing::Test {
protected:
    // A font folder and a program folder, both with Japanese names, to fill.
    fs::path root = fs::temp_directory_path() / file_path("moguriko-フォント");
    fs::path fonts = root / file_path("Windows フォント");
    fs::path program = root / file_path("ゲーム");

    void SetUp() override {
        fs::remove_all(root);
        fs::create_directories(fonts);
        fs::create_directories(program / "fonts");
    }
    void TearDown() override { fs::remove_all(root); }

    // Any real face will do: the look-up goes by file name.
    void put(const fs::path& dir, const char* name) {
        fs::copy_file(file_path(native_platform().gothic.path), dir / name);
    }
};

TEST_F(WindowsFaces, TheFontFolderComesFirstThenTheShippedFaces) {
    const struct {
        const char* what;
        bool system_gothic, system_mincho, shipped;
        const char* gothic;  // the file each face is taken from
        const char* mincho;
    } cases[] = {
        {"both in the font folder", true, true, true, "system", "system"},
        {"only MS Gothic there", true, false, true, "system", "shipped"},
        {"only MS Mincho there", false, true, true, "shipped", "system"},
        {"neither there", false, false, true, "shipped", "shipped"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        if (c.system_gothic) put(fonts, "msgothic.ttc");
        if (c.system_mincho) put(fonts, "msmincho.ttc");
        if (c.shipped) {
            put(program / "fonts", "ipag.ttf");
            put(program / "fonts", "ipam.ttf");
        }
        const Platform p = windows_platform(text(fonts), text(program));
        const auto from = [&](const char* where, const char* system, const char* shipped) {
            return text(std::string(where) == "system" ? fonts / system : program / "fonts" / shipped);
        };
        EXPECT_EQ(p.gothic.path, from(c.gothic, "msgothic.ttc", "ipag.ttf"));
        EXPECT_EQ(p.mincho.path, from(c.mincho, "msmincho.ttc", "ipam.ttf"));
        EXPECT_EQ(p.gothic.index, 0);
        EXPECT_EQ(p.mincho.index, 0);
        EXPECT_EQ(p.decode_sjis, &decode_sjis);
        // The faces open from there: the game draws with them.
        Fonts f;
        EXPECT_NO_THROW(f.load(p.gothic, p.mincho));
    }
}

TEST_F(WindowsFaces, AFaceInNeitherPlaceIsRefusedByName) {
    put(fonts, "msgothic.ttc");
    try {
        windows_platform(text(fonts), text(program));
        FAIL() << "started without a Mincho face";
    } catch (const StartupError& e) {
        EXPECT_EQ(e.kind, StartupError::NoFont);
        EXPECT_EQ(std::string(e.what()), "no Japanese Mincho font: neither " + text(fonts / "msmincho.ttc") + " nor " +
                                             text(program / "fonts" / "ipam.ttf") + " is there");
    }
}

// What the game itself finds: the font folder's faces, or (under Wine, which has no MS
// Gothic) the IPA faces beside the test program.
TEST(NativePlatform, FindsAGothicAndAMinchoFace) {
    const Platform p = native_platform();
    EXPECT_TRUE(fs::is_regular_file(file_path(p.gothic.path))) << p.gothic.path;
    EXPECT_TRUE(fs::is_regular_file(file_path(p.mincho.path))) << p.mincho.path;
    EXPECT_NE(p.gothic.path, p.mincho.path);
}

}  // namespace
}  // namespace mg
