// Start-up and the key dispatch.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/sdl/native.h"
#include "shell/startup_error.h"
#include "support/fixture.h"

namespace mg {
namespace {

namespace fs = std::filesystem;

TEST(CookGrid, BuiltFromItsLiteral) {
    test::Recorder rec;
    auto f = test::make_form(rec);
    const int xs[3] = {135, 167, 199}, ys[4] = {85, 165, 245, 325};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(f->st.cook_grid[0][r][c], (r == 3 && c == 2) ? 535 : xs[c]) << r << "," << c;
            EXPECT_EQ(f->st.cook_grid[1][r][c], ys[r]) << r << "," << c;
        }
}

// A directory with the shipped data file and sheets, which a test may spoil.
class StartUp : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("mg-startup-" + std::to_string(::getpid()));
    test::Recorder rec;
    Form1 f;

    void SetUp() override {
        fs::create_directories(dir);
        for (const char* name : {kDataFileName, kPeopleSheetName, kIngredientSheetName})
            fs::copy_file(fs::path(test::data_dir()) / name, dir / name, fs::copy_options::overwrite_existing);
        f.host.refresh = [this] { ++rec.refreshes; };
    }
    void TearDown() override { fs::remove_all(dir); }

    StartupError::Kind failure(std::string* message = nullptr) {
        try {
            f.Form_Load(dir.string(), native_platform());
        } catch (const StartupError& e) {
            if (message != nullptr) *message = e.what();
            return e.kind;
        }
        ADD_FAILURE() << "start-up did not fail";
        return StartupError::Fatal;
    }
};

TEST_F(StartUp, LeavesTheTitleScreenWithEverythingInPlace) {
    f.Form_Load(dir.string(), native_platform());
    EXPECT_EQ(f.st.phase, kPhaseTitle);
    EXPECT_EQ(f.st.best_sales, -99);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(f.st.panel_slot[size_t(i)], i);
    EXPECT_FALSE(f.st.ingredient[0].name.empty());
    EXPECT_FALSE(f.st.menu[26].recipe.empty());
    EXPECT_GE(f.PicGrp[0].w, 192);
    EXPECT_GE(f.PicGrp[0].h, 64);
    EXPECT_GE(f.PicGrp[1].w, 288);
    EXPECT_NE(f.PicGrp[0].px, f.PicGrp[1].px);
    EXPECT_EQ(f.st.cook_grid[0][3][2], 535);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(f.LblOrder[size_t(i)].Visible);
        EXPECT_EQ(f.LblOrder[size_t(i)].Left, 371);
        EXPECT_EQ(f.LblOrder[size_t(i)].Top, 82 + 80 * i);
    }
    EXPECT_TRUE(f.LblTitle.Visible);
    EXPECT_TRUE(f.TmrTitle.Enabled);
    EXPECT_EQ(f.TmrTitle.Interval, 50);
    EXPECT_FALSE(f.TmrSystem.Enabled);
    ASSERT_NE(f.PicScreen.fonts, nullptr);
    EXPECT_TRUE(f.fonts.loaded());
}

TEST_F(StartUp, WrongDataFileStopsBeforeTheSheets) {
    std::ofstream(dir / kDataFileName, std::ios::binary) << "-MOGURIKO-\r\n";
    EXPECT_EQ(failure(), StartupError::WrongDataFile);
    EXPECT_EQ(f.PicGrp[0].w, 0);
    EXPECT_FALSE(f.LblTitle.Visible);
}

TEST_F(StartUp, MissingOrBrokenFilesAreFatalAndNamed) {
    struct Case {
        const char* file;
        bool remove;  // else truncate to 40 bytes
    } cases[] = {
        {kDataFileName, true},   {kDataFileName, false},       {kPeopleSheetName, true},
        {kPeopleSheetName, false}, {kIngredientSheetName, true}, {kIngredientSheetName, false},
    };
    for (const Case& c : cases) {
        SetUp();
        if (c.remove) {
            fs::remove(dir / c.file);
        } else {
            fs::resize_file(dir / c.file, 40);
        }
        std::string message;
        EXPECT_EQ(failure(&message), StartupError::Fatal) << c.file;
        EXPECT_NE(message.find(c.file), std::string::npos) << message;
        EXPECT_EQ(f.st.phase, 0);
        EXPECT_FALSE(f.LblTitle.Visible) << "the title must not be drawn after a failure";
    }
}

// The key dispatch, case by case: the phase, the cook's place and pending action and
// the tray decide what a key does.
class Keys : public ::testing::Test {
protected:
    test::Recorder rec;
    std::unique_ptr<Form1> f = test::make_form(rec);

    void open_at(int column, int row) {
        f->title_prepare();
        f->Form_KeyDown(kKeySpace);
        ASSERT_EQ(f->st.phase, kPhaseOpen);
        f->st.cook_pos[0] = uint8_t(column);
        f->st.cook_pos[1] = uint8_t(row);
    }
    Color lamp(int row) const { return f->PicScreen.Point(6, 72 + 80 * row); }
};

TEST_F(Keys, TitleSpaceOpensEscSaysGoodbyeOthersDoNothing) {
    f->title_prepare();
    for (int16_t k : std::initializer_list<int16_t>{13, 65, kKeyLeft, kKeyUp, 0}) {
        f->Form_KeyDown(k);
        EXPECT_EQ(f->st.phase, kPhaseTitle);
    }
    EXPECT_TRUE(rec.boxes.empty());
    f->Form_KeyDown(kKeyEsc);
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, U"またね。");
    EXPECT_EQ(rec.boxes[0].caption, U"休暇");
    EXPECT_FALSE(rec.boxes[0].critical);
    EXPECT_EQ(rec.quits, 1);
    f->Form_KeyDown(kKeySpace);
    EXPECT_EQ(f->st.phase, kPhaseOpen);
    EXPECT_FALSE(f->TmrTitle.Enabled);
    EXPECT_TRUE(f->TmrSystem.Enabled);
}

TEST_F(Keys, AtTheAisleArrowsStartAWalkAndOtherKeysDoNothing) {
    open_at(1, 1);
    struct Case {
        int16_t key;
        uint8_t action;
    } cases[] = {{kKeyLeft, kDirLeft}, {kKeyUp, kDirUp}, {kKeyRight, kDirRight}, {kKeyDown, kDirDown},
                 {kKeySpace, kDirNone}, {kKeyEsc, kDirNone}, {65, kDirNone}, {36, kDirNone}, {41, kDirNone}};
    for (const Case& c : cases) {
        f->st.cook_action = 0;
        f->Form_KeyDown(c.key);
        EXPECT_EQ(f->st.cook_action, c.action) << c.key;
    }
}

TEST_F(Keys, APendingActionIgnoresEveryKey) {
    for (int column = 0; column < 3; ++column) {
        open_at(column, 1);
        f->st.cook_action = kDirLeft;
        for (int16_t k : std::initializer_list<int16_t>{kKeySpace, kKeyRight, kKeyUp, kKeyEsc}) f->Form_KeyDown(k);
        EXPECT_EQ(f->st.cook_action, kDirLeft);
        EXPECT_EQ(f->st.tray_count, 0);
        EXPECT_EQ(f->st.phase, kPhaseOpen);
    }
}

TEST_F(Keys, AtThePanelArrowsPickAndSpaceLeaves) {
    open_at(0, 2);
    f->ip_led(2, -1);
    f->Form_KeyDown(kKeyUp);
    f->Form_KeyDown(65);  // not an arrow: nothing
    EXPECT_EQ(f->st.tray_count, 1);
    EXPECT_EQ(f->st.cook_action, kDirNone);
    EXPECT_EQ(f->st.cook_pos[0], 0);  // an arrow never moves the cook here
    for (int16_t k : std::initializer_list<int16_t>{kKeyRight, kKeyDown, kKeyLeft}) f->Form_KeyDown(k);
    EXPECT_EQ(f->st.tray_count, 4);
    const std::u32string code = f->st.tray_code;
    f->Form_KeyDown(kKeyUp);  // a fifth pick does nothing
    EXPECT_EQ(f->st.tray_count, 4);
    EXPECT_EQ(f->st.tray_code, code);
    EXPECT_EQ(f->st.cook_action, kDirNone);
    EXPECT_EQ(lamp(2), kLightRed);
    f->Form_KeyDown(kKeySpace);  // still works with a full tray
    EXPECT_EQ(f->st.cook_action, kDirRight);
    EXPECT_EQ(lamp(2), kDarkRed);
}

TEST_F(Keys, AtTheCounterNoKeyDoesAnything) {
    open_at(2, 0);
    for (int16_t k : std::initializer_list<int16_t>{kKeySpace, kKeyLeft, kKeyUp, kKeyRight, kKeyDown, kKeyEsc}) f->Form_KeyDown(k);
    EXPECT_EQ(f->st.cook_action, kDirNone);
    EXPECT_EQ(f->st.tray_count, 0);
}

TEST_F(Keys, OnTheResultsOnlySpaceLeadsBackToTheTitle) {
    for (uint8_t phase : {kPhaseClosing, kPhaseAbandoned}) {
        f->st.phase = phase;
        for (int16_t k : std::initializer_list<int16_t>{kKeyEsc, kKeyLeft, 13}) f->Form_KeyDown(k);
        EXPECT_EQ(f->st.phase, phase);
        EXPECT_TRUE(rec.boxes.empty());
        f->Form_KeyDown(kKeySpace);
        EXPECT_EQ(f->st.phase, kPhaseTitle);
        EXPECT_TRUE(f->LblTitle.Visible);
    }
}

}  // namespace
}  // namespace mg
