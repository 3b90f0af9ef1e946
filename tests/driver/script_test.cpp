// Scripts: their events and the errors in them, and how the player plays them through the
// driver: the timer events due up to a tick, then the autoplaying cook, then the events
// of that tick.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/script.h"
#include "support/support.h"

namespace mg {
namespace {

TEST(Script, ReadsEveryKindOfEvent) {
    const struct {
        const char* token;
        uint64_t tick;
        ScriptEvent::Kind kind;
        int16_t key;
        const char* arg;
    } cases[] = {
        {"30:space", 30, ScriptEvent::Key, kVkSpace, ""},
        {"0:esc", 0, ScriptEvent::Key, kVkEscape, ""},
        {"7:left", 7, ScriptEvent::Key, kVkLeft, ""},
        {"7:up", 7, ScriptEvent::Key, kVkUp, ""},
        {"7:right", 7, ScriptEvent::Key, kVkRight, ""},
        {"7:down", 7, ScriptEvent::Key, kVkDown, ""},
        {"40:shot=out.png", 40, ScriptEvent::Shot, 0, "out.png"},
        {"40:shot=a=b.png", 40, ScriptEvent::Shot, 0, "a=b.png"},
        {"40:auto", 40, ScriptEvent::Auto, 0, ""},
        {"900:manual", 900, ScriptEvent::Manual, 0, ""},
        {"18446744073709551615:end", UINT64_MAX, ScriptEvent::End, 0, ""},
    };
    for (const auto& c : cases) {
        const ScriptEvent e = parse_event(c.token);
        EXPECT_EQ(e.tick, c.tick) << c.token;
        EXPECT_EQ(e.kind, c.kind) << c.token;
        EXPECT_EQ(e.key, c.key) << c.token;
        EXPECT_EQ(e.arg, c.arg) << c.token;
    }
}

TEST(Script, SaysWhatIsWrongWithABadEvent) {
    const struct {
        const char* token;
        const char* error;
    } cases[] = {
        {"space", "not TICK:ACTION: space"},
        {":space", "not TICK:ACTION: :space"},
        {"x:space", "bad tick in x:space"},
        {"-1:space", "bad tick in -1:space"},
        {"3a:space", "bad tick in 3a:space"},
        {"18446744073709551616:end", "bad tick in 18446744073709551616:end"},
        {"30:", "unknown action in 30:"},
        {"30:jump", "unknown action in 30:jump"},
        {"30:Space", "unknown action in 30:Space"},
        {"30:shot", "unknown action in 30:shot"},
        {"30:shot=", "unknown action in 30:shot="},
        {"30:space=x", "unknown action in 30:space=x"},
        {"30:auto=1", "unknown action in 30:auto=1"},
        {"30:end=now", "unknown action in 30:end=now"},
    };
    for (const auto& c : cases) {
        try {
            parse_event(c.token);
            ADD_FAILURE() << c.token << " was accepted";
        } catch (const ScriptError& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
    }
}

TEST(Script, IsReadInTheOrderOfItsTicksWithCommentsAndBlanksLeftOut) {
    const std::vector<ScriptEvent> events =
        parse_script("# the opening\n40:up 30:space\t30:left # two keys in one tick\r\n30:shot=x.png#no blank\n\n");
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].key, kVkSpace);  // the events of one tick in the order written
    EXPECT_EQ(events[1].key, kVkLeft);
    EXPECT_EQ(events[2].kind, ScriptEvent::Shot);
    EXPECT_EQ(events[2].arg, "x.png");
    EXPECT_EQ(events[3].tick, 40u);
    EXPECT_TRUE(parse_script("  # nothing but a comment\n").empty());
}

TEST(Script, SaysWhichEventOfABadScriptIsWrong) {
    const struct {
        const char* script;
        const char* error;
    } cases[] = {
        {"30:space 31:jump 32:up", "unknown action in 31:jump"},
        {"30:space # a comment\nup", "not TICK:ACTION: up"},
        {"30:space,31:up", "unknown action in 30:space,31:up"},  // a comma separates nothing
        {"30:space\t31 :up", "not TICK:ACTION: 31"},
    };
    for (const auto& c : cases) {
        try {
            parse_script(c.script);
            ADD_FAILURE() << c.script << " was accepted";
        } catch (const ScriptError& e) {
            EXPECT_EQ(std::string(e.what()), c.error) << c.script;
        }
    }
}

// Plays a script on a game at its title screen; returns the player when it is done.
struct Played {
    test::Game g;
    std::vector<std::string> shots;
    ScriptPlayer player;

    Played(const std::string& script, const std::function<void(Played&, const ScriptEvent&)>& at_shot)
        : player(g.driver, parse_script(script)) {
        g.f->title_prepare();
        while (!player.done()) player.step([&](const ScriptEvent& e) {
            shots.push_back(e.arg);
            at_shot(*this, e);
        });
    }
};

// At tick 3 the system timer has fired three times when the events of tick 3 come, and a
// key of tick 3 comes after them; the shot sees both.
TEST(ScriptPlayer, FiresTheTimersDueUpToATickBeforeItsEvents) {
    Played p("0:space 3:left 3:shot=a 10:shot=b", [](Played& p, const ScriptEvent& e) {
        const ShopState& st = p.g.f->st;
        if (e.arg == "a") {
            EXPECT_EQ(p.player.now, 300u);
            EXPECT_EQ(st.clock_hour, 9);
            EXPECT_EQ(st.clock_tick, 2);  // ticks at 100, 200 and 300: 09:00, :01, :02
            EXPECT_EQ(st.cook_action, kDirLeft);
            EXPECT_EQ(st.cook_pos[0], 1);
        } else {
            EXPECT_EQ(st.clock_tick, 9);
            EXPECT_EQ(st.cook_pos[0], 0);  // the walk of four ticks took ticks 4 to 7
        }
    });
    EXPECT_EQ(p.shots, (std::vector<std::string>{"a", "b"}));
}

// The cook's turn comes after the timers and before the events: switched on at tick 2, he
// first presses a key at tick 3, before that tick's events, so switched off again at tick 3
// he has still pressed it, and nothing more.
TEST(ScriptPlayer, TheAutoplayingCookTakesHisTurnBetweenTimersAndEvents) {
    Played p("0:space 2:auto 2:shot=on 3:manual 3:shot=off 30:shot=later", [](Played& p, const ScriptEvent& e) {
        const ShopState& st = p.g.f->st;
        if (e.arg == "on") {
            EXPECT_EQ(st.cook_action, kDirNone) << "the cook acted in the tick he was switched on";
        } else if (e.arg == "off") {
            EXPECT_NE(st.cook_action, kDirNone) << "the cook did not act before the events of his tick";
        } else {
            // Still on, he would have reached a panel and picked by now.
            EXPECT_EQ(st.tray_count, 0) << "the cook went on after he was switched off";
        }
    });
    EXPECT_EQ(p.shots.size(), 3u);
}

TEST(ScriptPlayer, StopsAtItsEndAtTheEndOfTheGameOrAfterItsLastEvent) {
    const struct {
        const char* script;
        std::vector<std::string> shots;
        uint64_t ticks;  // ticks played
    } cases[] = {
        {"0:space 5:shot=a 5:end 5:shot=b 10:shot=c", {"a"}, 5},
        {"1:esc 2:shot=a", {}, 2},  // the farewell ends the game
        {"0:space 7:shot=a", {"a"}, 8},
    };
    for (const auto& c : cases) {
        Played p(c.script, [](Played&, const ScriptEvent&) {});
        EXPECT_EQ(p.shots, c.shots) << c.script;
        EXPECT_EQ(p.player.tick, c.ticks) << c.script;
        EXPECT_TRUE(p.player.done());
    }
}

}  // namespace
}  // namespace mg
