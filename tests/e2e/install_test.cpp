// The game installed as a desktop game: the tree `cmake --install` lays out (the game and
// its files, the launcher, the menu entry, the icons, the metainfo and the manual page), run
// from there, and the Debian package that holds the same.
#include <gtest/gtest.h>
// After GoogleTest and the game's headers: Xlib defines macros (None, Bool, Status) that
// they also use as names.
#include "fixture.h"

#include <X11/keysym.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

namespace fs = std::filesystem;

namespace e2e {
namespace {

class Install : public GameTest {};

// Width and height from a PNG file's header; 0 x 0 when it is no PNG.
std::pair<int, int> png_size(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char h[24] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    if (!in || std::memcmp(h, "\x89PNG\r\n\x1a\n", 8) != 0 || std::memcmp(h + 12, "IHDR", 4) != 0) return {0, 0};
    auto be32 = [&](int i) { return int(h[i]) << 24 | int(h[i + 1]) << 16 | int(h[i + 2]) << 8 | int(h[i + 3]); };
    return {be32(16), be32(20)};
}

TEST_F(Install, TheTreeIsADesktopGame) {
    const fs::path prefix = fs::path(tmp.path) / "usr";
    ASSERT_EQ(run({MG_CMAKE_COMMAND, "--install", MG_BINARY_DIR, "--prefix", prefix.string()}, tmp.path + "/install.log"), 0)
        << Process{-1, tmp.path + "/install.log", {}}.log();

    // The game and its three data files in a private directory, a launcher on the PATH,
    // a menu entry and the icon in each of its sizes that the hicolor theme has a folder for.
    for (const char* f : {"libexec/moguriko/moguriko", "libexec/moguriko/mg-im.dat", "libexec/moguriko/mg-human.bmp",
                          "libexec/moguriko/mg-syokuzai.bmp", "bin/moguriko", "share/applications/moguriko.desktop"})
        EXPECT_TRUE(fs::is_regular_file(prefix / f)) << f << " is not installed";
    EXPECT_EQ(access((prefix / "bin/moguriko").c_str(), X_OK), 0) << "the launcher cannot be run";
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const fs::path icon = prefix / "share/icons/hicolor" / (std::to_string(size) + "x" + std::to_string(size)) / "apps/moguriko.png";
        EXPECT_EQ(png_size(icon), std::make_pair(size, size)) << icon;
    }
    const std::string desktop = (prefix / "share/applications/moguriko.desktop").string();
    EXPECT_EQ(run({"/usr/bin/desktop-file-validate", desktop}, tmp.path + "/validate.log"), 0)
        << "the menu entry is not valid (desktop-file-validate from desktop-file-utils): "
        << Process{-1, tmp.path + "/validate.log", {}}.log();
    {
        std::ifstream in(desktop);
        const std::string entry((std::istreambuf_iterator<char>(in)), {});
        EXPECT_NE(entry.find("\nExec=moguriko\n"), std::string::npos);
        EXPECT_NE(entry.find("\nIcon=moguriko\n"), std::string::npos);
    }

    // The AppStream metainfo, valid, with the screenshot below the home page and the keys;
    // the manual page, section 6, with the keys.
    const fs::path metainfo = prefix / "share/metainfo" / (std::string(MG_APPSTREAM_ID) + ".metainfo.xml");
    EXPECT_EQ(run({"/usr/bin/appstreamcli", "validate", "--no-net", metainfo.string()}, tmp.path + "/appstream.log"), 0)
        << "the metainfo is not valid (appstreamcli from appstream): " << e2e::Process{-1, tmp.path + "/appstream.log", {}}.log();
    {
        std::ifstream in(metainfo);
        const std::string xml((std::istreambuf_iterator<char>(in)), {});
        const std::string shot = std::string("<image>") + MG_HOMEPAGE + "docs/screenshots/shop.png</image>";
        EXPECT_NE(xml.find(shot), std::string::npos) << "no " << shot;
        EXPECT_TRUE(fs::is_regular_file(fs::path(MG_SOURCE_DIR) / "docs/screenshots/shop.png"));
        for (const char* key : {"Space", "Esc", "Arrow keys", "F11 or Alt+Return", "d-pad", "<control>gamepad</control>"})
            EXPECT_NE(xml.find(key), std::string::npos) << "the metainfo does not name " << key;
    }
    const fs::path manual = prefix / "share/man/man6/moguriko.6.gz";
    ASSERT_TRUE(fs::is_regular_file(manual)) << manual;
    e2e::Process man = e2e::spawn({"/usr/bin/man", "--warnings", "-l", manual.string()},
                                  {{"MANWIDTH", "80"}, {"MANPAGER", "cat"}, {"LC_ALL", "C.UTF-8"}}, tmp.path + "/man.log");
    ASSERT_TRUE(man.wait(30s));
    EXPECT_EQ(*man.status, 0) << man.log();
    EXPECT_EQ(man.log().find("warning"), std::string::npos) << man.log();
    for (const char* text : {"MOGURIKO(6)", "KEYS", "F11, Alt+Return", "Esc", "GAME CONTROLLERS", "mg-im.dat"})
        EXPECT_NE(man.log().find(text), std::string::npos) << "the manual page does not show " << text << ":\n" << man.log();

    // The launcher starts the installed game, which finds its data beside itself.
    const Window w = start_and_find((prefix / "bin/moguriko").string());
    ASSERT_NE(w, 0u);
    EXPECT_TRUE(title_shown(w));
    x->key(w, XK_Escape);
    const Window box = x->wait_window("休暇", 3s);
    ASSERT_NE(box, 0u);
    x->key(box, XK_Return);
    ASSERT_TRUE(game.wait(3s));
    EXPECT_EQ(*game.status, 0);
}

// The Debian package holds the same tree as the installation above.
TEST(Package, TheDebianPackageHoldsTheGameAndItsDesktopFiles) {
    const e2e::TempDir tmp;
    e2e::Process cpack = e2e::spawn({MG_CPACK_COMMAND, "-G", "DEB", "--config", std::string(MG_BINARY_DIR) + "/CPackConfig.cmake",
                                     "-B", tmp.path},
                                    {}, tmp.path + "/cpack.log");
    ASSERT_TRUE(cpack.wait(120s));
    ASSERT_EQ(*cpack.status, 0) << cpack.log();
    std::string deb;
    for (const auto& entry : fs::directory_iterator(tmp.path))
        if (entry.path().extension() == ".deb") deb = entry.path().string();
    ASSERT_FALSE(deb.empty()) << cpack.log();
    e2e::Process list = e2e::spawn({"/usr/bin/dpkg-deb", "--contents", deb}, {}, tmp.path + "/contents.log");
    ASSERT_TRUE(list.wait(30s));
    ASSERT_EQ(*list.status, 0) << list.log();
    for (const std::string f : {"/usr/libexec/moguriko/moguriko", "/usr/libexec/moguriko/mg-im.dat", "/usr/bin/moguriko",
                                "/usr/share/applications/moguriko.desktop",
                                "/usr/share/metainfo/" MG_APPSTREAM_ID ".metainfo.xml", "/usr/share/man/man6/moguriko.6.gz",
                                "/usr/share/icons/hicolor/256x256/apps/moguriko.png"})
        EXPECT_NE(list.log().find("." + f + "\n"), std::string::npos) << f << " is not in the package:\n" << list.log();

    // What the game opens only at run time, which dpkg-shlibdeps cannot see: the fonts, and
    // the plugin that draws the title bar on Wayland.
    e2e::Process control = e2e::spawn({"/usr/bin/dpkg-deb", "--field", deb, "Depends"}, {}, tmp.path + "/depends.log");
    ASSERT_TRUE(control.wait(30s));
    ASSERT_EQ(*control.status, 0) << control.log();
    for (const char* package : {"fonts-ipafont-gothic", "fonts-ipafont-mincho", "xfonts-base", "libdecor-0-plugin-1-cairo",
                                "libsdl2-2.0-0"})
        EXPECT_NE(control.log().find(package), std::string::npos) << "the package does not depend on " << package << ": "
                                                                  << control.log();
}

}  // namespace
}  // namespace e2e
