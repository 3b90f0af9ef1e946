// The key dispatch, case by case: the phase, the cook's place and pending action and
// the tray decide what a key does. Keys go through the driver, as a player's would.
#include <gtest/gtest.h>

#include "support/support.h"

namespace mg {
namespace {

// Each test gets a fresh test::Game; f and rec are references into it.
class Keys : public ::testing::Test {
protected:
    test::Game g;
    std::unique_ptr<Form1>& f = g.f;
    HostLog& rec = g.rec;

    // The shop is opened through the game itself, and only then is the cook put in place by
    // writing cook_pos. A failed ASSERT here leaves only this helper, so the test goes on.
    void open_at(int column, int row) {
        g.open_shop();
        ASSERT_EQ(f->st.phase, kPhaseOpen);
        f->st.cook_pos[0] = uint8_t(column);
        f->st.cook_pos[1] = uint8_t(row);
    }
    // The lamp of row r is centred at (6, 72 + 80 r), so row 2 gives (6, 232).
    Color lamp(int row) const { return f->PicScreen.Point(6, 72 + 80 * row); }
};

TEST_F(Keys, OnTheTitleOtherKeysDoNothingAndEscSaysGoodbye) {
    f->title_prepare();
    // The key code 0 is included, a code with no key behind it.
    for (int16_t k : std::initializer_list<int16_t>{kVkReturn, kVkA, kVkLeft, kVkUp, 0}) {
        g.key(k);
        EXPECT_EQ(f->st.phase, kPhaseTitle);
    }
    EXPECT_TRUE(rec.boxes.empty());
    g.key(kVkEscape);
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, U"またね。");
    EXPECT_EQ(rec.boxes[0].caption, U"休暇");
    EXPECT_FALSE(rec.boxes[0].critical);
    EXPECT_EQ(rec.quits, 1);
    // The game has ended: nothing after the farewell reaches it.
    g.key(kVkSpace);
    EXPECT_EQ(f->st.phase, kPhaseTitle);
}

TEST_F(Keys, OnTheTitleSpaceOpensTheShop) {
    f->title_prepare();
    g.key(kVkSpace);
    EXPECT_EQ(f->st.phase, kPhaseOpen);
    EXPECT_FALSE(f->TmrTitle.Enabled);
    EXPECT_TRUE(f->TmrSystem.Enabled);
    EXPECT_TRUE(rec.boxes.empty());
}

TEST_F(Keys, AtTheAisleArrowsStartAWalkAndOtherKeysDoNothing) {
    open_at(1, 1);
    struct Case {
        int16_t key;
        uint8_t action;
    } cases[] = {{kVkLeft, kDirLeft}, {kVkUp, kDirUp}, {kVkRight, kDirRight}, {kVkDown, kDirDown},
                 {kVkSpace, kDirNone}, {kVkEscape, kDirNone}, {kVkA, kDirNone}, {kVkHome, kDirNone}, {41, kDirNone}};
    for (const Case& c : cases) {
        // The action is cleared before each key, because a pending action makes the next key be
        // ignored.
        f->st.cook_action = 0;
        g.key(c.key);
        EXPECT_EQ(f->st.cook_action, c.action) << c.key;
    }
}

TEST_F(Keys, APendingActionIgnoresEveryKey) {
    for (int column = 0; column < 3; ++column) {
        open_at(column, 1);
        f->st.cook_action = kDirLeft;
        for (int16_t k : std::initializer_list<int16_t>{kVkSpace, kVkRight, kVkUp, kVkEscape}) g.key(k);
        EXPECT_EQ(f->st.cook_action, kDirLeft);
        EXPECT_EQ(f->st.tray_count, 0);
        EXPECT_EQ(f->st.phase, kPhaseOpen);
    }
}

TEST_F(Keys, AtThePanelArrowsPickAndSpaceLeaves) {
    // At column 0, row 2, the cook stands at the panel. The row's lamp is lit first so that Space
    // can be seen to darken it.
    open_at(0, 2);
    f->ip_led(2, -1);
    g.key(kVkUp);
    g.key(65);  // not an arrow: nothing
    EXPECT_EQ(f->st.tray_count, 1);
    EXPECT_EQ(f->st.cook_action, kDirNone);
    EXPECT_EQ(f->st.cook_pos[0], 0);  // an arrow never moves the cook here
    for (int16_t k : std::initializer_list<int16_t>{kVkRight, kVkDown, kVkLeft}) g.key(k);
    EXPECT_EQ(f->st.tray_count, 4);
    const std::u32string code = f->st.tray_code;
    // The tray holds four picks, and a fifth leaves both the count and the code as they were.
    g.key(kVkUp);  // a fifth pick does nothing
    EXPECT_EQ(f->st.tray_count, 4);
    EXPECT_EQ(f->st.tray_code, code);
    EXPECT_EQ(f->st.cook_action, kDirNone);
    EXPECT_EQ(lamp(2), kLightRed);
    // Space starts a walk to the right even with a full tray, and it darkens the lamp.
    g.key(kVkSpace);  // still works with a full tray
    EXPECT_EQ(f->st.cook_action, kDirRight);
    EXPECT_EQ(lamp(2), kDarkRed);
}

TEST_F(Keys, AtTheCounterNoKeyDoesAnything) {
    open_at(2, 0);
    for (int16_t k : std::initializer_list<int16_t>{kVkSpace, kVkLeft, kVkUp, kVkRight, kVkDown, kVkEscape}) g.key(k);
    EXPECT_EQ(f->st.cook_action, kDirNone);
    EXPECT_EQ(f->st.tray_count, 0);
}

TEST_F(Keys, OnTheResultsOnlySpaceLeadsBackToTheTitle) {
    // Both result phases must behave alike; Space returns each to the title, and the next pass of
    // the loop sets its phase directly.
    for (uint8_t phase : {kPhaseClosing, kPhaseAbandoned}) {
        f->st.phase = phase;
        for (int16_t k : std::initializer_list<int16_t>{kVkEscape, kVkLeft, 13}) g.key(k);
        EXPECT_EQ(f->st.phase, phase);
        EXPECT_TRUE(rec.boxes.empty());
        g.key(kVkSpace);
        EXPECT_EQ(f->st.phase, kPhaseTitle);
        EXPECT_TRUE(f->LblTitle.Visible);
    }
}

}  // namespace
}  // namespace mg
