// Start-up: what it leaves behind, that it stops at the first file that fails (before the
// title screen is drawn), and that it refuses sheets too small for the cells the data file
// names. Each file's own failures are tested where they are decided: the data file's in
// datafile_test.cpp, a sheet's in screen/sheet_test.cpp, the fonts' in screen/fonts_test.cpp
// and platform/native/native_test.cpp.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

#include "base/startup_error.h"
#include "platform/native/native.h"
#include "support/support.h"

namespace mg {
namespace {

namespace fs = std::filesystem;

// A game directory for one start-up, with the shipped files, which a test may spoil or
// replace.
class StartUp : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("mg-startup-" + std::to_string(::getpid()));
    std::unique_ptr<Form1> f;

    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const char* name : {kDataFileName, kPeopleSheetName, kIngredientSheetName})
            fs::copy_file(fs::path(test::data_dir()) / name, dir / name, fs::copy_options::overwrite_existing);
    }
    void TearDown() override { fs::remove_all(dir); }

    // A data file with ASCII names and the given icon and parts for every entry, and
    // synthetic sheets of the given sizes.
    void write(int icon, const std::string& parts, int people_w, int people_h, int food_w, int food_h) {
        std::ifstream in(fs::path(test::data_dir()) / kDataFileName, std::ios::binary);
        const std::string shipped{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::string text = shipped.substr(0, shipped.find('\n') + 1);  // the magic line
        for (int i = 0; i < kIngredients; ++i) text += "I" + std::to_string(i) + "," + std::to_string(icon) + "\r\n";
        text += "--\r\n";
        for (int k = 0; k < kMenuItems; ++k) text += "M" + std::to_string(k) + ",0ZZZ," + parts + "\r\n";
        std::ofstream(dir / kDataFileName, std::ios::binary) << text;
        ASSERT_TRUE(save_sheet_bmp(test::test_sheet(people_w, people_h), (dir / kPeopleSheetName).string()));
        ASSERT_TRUE(save_sheet_bmp(test::test_sheet(food_w, food_h), (dir / kIngredientSheetName).string()));
    }

    // Starts a new game from the directory: "" when it starts, else the refusal, whose
    // kind goes to `kind`.
    std::string start(StartupError::Kind* kind = nullptr) {
        f = std::make_unique<Form1>();
        try {
            f->Form_Load(dir.string(), native_platform());
        } catch (const StartupError& e) {
            if (kind != nullptr) *kind = e.kind;
            return e.what();
        }
        return "";
    }
};

TEST_F(StartUp, LeavesTheTitleScreenWithEverythingInPlace) {
    ASSERT_EQ(start(), "");
    EXPECT_EQ(f->st.phase, kPhaseTitle);
    EXPECT_EQ(f->st.best_sales, -99);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(f->st.panel_slot[size_t(i)], i);
    EXPECT_FALSE(f->st.ingredient[0].name.empty());
    EXPECT_FALSE(f->st.menu[26].recipe.empty());
    EXPECT_GE(f->PicGrp[0].w, 192);
    EXPECT_GE(f->PicGrp[0].h, 64);
    EXPECT_GE(f->PicGrp[1].w, 288);
    EXPECT_NE(f->PicGrp[0].px, f->PicGrp[1].px);
    EXPECT_EQ(f->st.cook_grid[0][3][2], 535);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(f->LblOrder[size_t(i)].Visible);
        EXPECT_EQ(f->LblOrder[size_t(i)].Left, 371);
        EXPECT_EQ(f->LblOrder[size_t(i)].Top, 82 + 80 * i);
    }
    EXPECT_TRUE(f->LblTitle.Visible);
    EXPECT_TRUE(f->TmrTitle.Enabled);
    EXPECT_EQ(f->TmrTitle.Interval, 50);
    EXPECT_FALSE(f->TmrSystem.Enabled);
    ASSERT_NE(f->PicScreen.fonts, nullptr);
    EXPECT_TRUE(f->fonts.loaded());
}

// Start-up shows each file it reads, once, with the very bytes the game starts from: the
// digests a kept day names are of those.
TEST_F(StartUp, ShowsEachFileOnceWithTheBytesItRead) {
    std::map<std::string, std::string> seen;
    int shown = 0;
    f = std::make_unique<Form1>();
    f->Form_Load(dir.string(), native_platform(), [&](std::string_view name, std::string_view bytes) {
        ++shown;
        seen[std::string(name)] = bytes;
    });
    EXPECT_EQ(shown, 3);
    for (const char* name : {kDataFileName, kPeopleSheetName, kIngredientSheetName}) {
        std::ifstream in(dir / name, std::ios::binary);
        EXPECT_EQ(seen[name], std::string(std::istreambuf_iterator<char>(in), {})) << name;
    }
}

TEST_F(StartUp, WrongDataFileStopsBeforeTheSheets) {
    std::ofstream(dir / kDataFileName, std::ios::binary) << "-MOGURIKO-\r\n";
    StartupError::Kind kind = StartupError::NoFont;
    EXPECT_NE(start(&kind), "");
    EXPECT_EQ(kind, StartupError::WrongDataFile);
    EXPECT_EQ(f->PicGrp[0].w, 0);
    EXPECT_FALSE(f->LblTitle.Visible);
}

TEST_F(StartUp, StopsAtAMissingOrBrokenFileBeforeTheTitle) {
    struct Case {
        const char* file;
        bool remove;  // else truncate to 40 bytes
    } cases[] = {
        {kDataFileName, true},   {kDataFileName, false},       {kPeopleSheetName, true},
        {kPeopleSheetName, false}, {kIngredientSheetName, true}, {kIngredientSheetName, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.remove ? " missing" : " cut short"));
        SetUp();
        if (c.remove)
            fs::remove(dir / c.file);
        else
            fs::resize_file(dir / c.file, 40);
        StartupError::Kind kind = StartupError::WrongDataFile;
        const std::string message = start(&kind);
        EXPECT_EQ(kind, c.remove ? StartupError::Missing : StartupError::Malformed);
        EXPECT_NE(message.find(c.file), std::string::npos) << message;
        EXPECT_EQ(f->st.phase, 0);
        EXPECT_FALSE(f->LblTitle.Visible) << "the title must not be drawn after a failure";
    }
}

// A sheet too small for the cells the game reads would leave holes where the cook, an
// icon or a dish should be; start-up refuses it and says which picture needs what.
TEST_F(StartUp, SheetsSmallerThanTheirCellsAreRefused) {
    const struct {
        const char* what;
        int icon;
        const char* parts;
        int people_w, people_h, food_w, food_h;
        const char* refusal;  // "" : the game starts
    } cases[] = {
        // Icons 0..15 reach x 288 and y 64; the failed dish needs 288 x 128; part 22 (the
        // hex pair 16) takes its mask from (64, 128), so 160 rows are enough.
        {"just large enough", 8, "16", 192, 64, 288, 160, ""},
        {"people sheet a column short", 8, "16", 191, 64, 288, 160,
         "mg-human.bmp: 191 x 64 pixels is too small: the sheet of the cook and the customers"},
        {"people sheet a row short", 8, "16", 192, 63, 288, 160, "mg-human.bmp: 192 x 63"},
        {"no room for the failed dish", 8, "16", 192, 64, 287, 160, "the failed dish"},
        {"part 23's mask lies lower", 8, "17", 192, 64, 288, 160,
         "the mask of part 23 of menu item 0 needs the pixels from (96, 160) to (127, 191)"},
        {"a part past the sheet", 8, "0116FF", 192, 64, 288, 160, "the picture of part 255 of menu item 0"},
        {"an icon past the sheet", 255, "16", 192, 64, 288, 160,
         "mg-syokuzai.bmp: 288 x 160 pixels is too small: the icon of ingredient 0 needs the pixels from (96, 896)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write(c.icon, c.parts, c.people_w, c.people_h, c.food_w, c.food_h);
        StartupError::Kind kind = StartupError::NoFont;
        const std::string why = start(&kind);
        if (c.refusal[0] == '\0') {
            EXPECT_EQ(why, "");
        } else {
            EXPECT_NE(why.find(c.refusal), std::string::npos) << why;
            EXPECT_EQ(kind, StartupError::Malformed);
            EXPECT_FALSE(f->LblTitle.Visible);
        }
    }
}

}  // namespace
}  // namespace mg
