// Game controllers as the driver sees them: the stick's dead zone and hysteresis, and
// buttons looked at rather than reported, one press per push.
#include <gtest/gtest.h>

#include "driver/pad.h"
#include "base/vkeys.h"

namespace mg {
namespace {

TEST(Pad, TheStickPressesOncePerPushAndRestsQuietlyNearTheEdge) {
    using enum StickAxis;
    const struct {
        StickAxis axis;
        int16_t value;
        int16_t key;
    } moves[] = {
        {X, 3000, 0},  // inside the dead zone
        {X, 15999, 0},
        {X, 16000, kVkRight},  // pushed
        {X, 32767, 0},          // further: the same push
        {X, 14000, 0},          // resting near the edge, wobbling
        {X, 17000, 0},
        {X, 8000, 0},
        {X, 16500, 0},
        {X, 7999, 0},            // let go
        {X, 16000, kVkRight},   // a second push
        {X, -20000, kVkLeft},   // flicked across
        {X, -9000, 0},
        {Y, -16000, kVkUp},  // the other axis on its own: a diagonal
        {Y, 0, 0},
        {Y, 32767, kVkDown},
        {X, 0, 0},
        {X, -16000, kVkLeft},
        {X, -32768, 0},
    };
    Pads pads;
    pad_added(pads, 7);
    for (size_t i = 0; i < std::size(moves); ++i)
        EXPECT_EQ(pad_stick(pads, 7, moves[i].axis, moves[i].value), moves[i].key) << "move " << i;

    // Pulled out with the stick pushed right, plugged in again: nothing is held, the
    // next push is a press of its own.
    pad_added(pads, 8);
    EXPECT_EQ(pad_stick(pads, 8, X, 20000), kVkRight);
    pad_removed(pads, 8);
    pad_added(pads, 8);
    EXPECT_EQ(pad_stick(pads, 8, X, 20000), kVkRight);
    pad_removed(pads, 8);
    pad_removed(pads, 7);
    EXPECT_TRUE(pads.pads.empty());
}

TEST(Pad, ButtonsLookedAtGiveOneKeyPerPress) {
    using enum PadButton;
    // A layout with a button the game does not answer in the middle.
    const PadButton layout[] = {South, Other, Back, Start, Up, Down, Left, Right};
    const auto bits = [](std::initializer_list<int> held) {
        uint32_t b = 0;
        for (int i : held) b |= 1u << i;
        return b;
    };
    const struct {
        uint32_t held;
        std::vector<int16_t> keys;
    } looks[] = {
        {bits({}), {}},
        {bits({0}), {kVkSpace}},               // pressed
        {bits({0}), {}},                        // still held: no repeat
        {bits({}), {}},                         // let go
        {bits({0, 1, 2}), {kVkSpace, kVkEscape}},  // two at once; the unknown button gives none
        {bits({3, 4, 5, 6, 7}), {kVkSpace, kVkUp, kVkDown, kVkLeft, kVkRight}},
        {bits({3, 4, 5, 6, 7, 20}), {}},         // a button past the layout gives nothing
        {bits({7}), {}},
        {bits({6, 7}), {kVkLeft}},
    };
    Pads pads;
    for (size_t i = 0; i < std::size(looks); ++i)
        EXPECT_EQ(pad_buttons(pads, 3, looks[i].held, layout, int(std::size(layout))), looks[i].keys) << "look " << i;

    // A controller seen anew holds nothing: a button held as it is plugged in counts once.
    pad_removed(pads, 3);
    EXPECT_EQ(pad_buttons(pads, 3, bits({0}), layout, int(std::size(layout))), std::vector<int16_t>{kVkSpace});
}

}  // namespace
}  // namespace mg
