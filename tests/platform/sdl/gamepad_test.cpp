// Game controllers through SDL: which keys its buttons and axes give, and the whole way
// from SDL's events to the game, driven by SDL's own virtual joysticks. The stick's rule
// itself is tested in tests/driver/pad_test.cpp.
#include <gtest/gtest.h>

#include <SDL.h>

#include "driver/driver.h"
#include "platform/sdl/gamepad.h"
#include "support/support.h"

namespace mg {
namespace {

TEST(Gamepad, ButtonsGiveSpaceEscAndTheArrows) {
    const struct {
        SDL_GameControllerButton button;
        int16_t key;
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_A, kVkSpace},          {SDL_CONTROLLER_BUTTON_START, kVkSpace},
        {SDL_CONTROLLER_BUTTON_BACK, kVkEscape},         {SDL_CONTROLLER_BUTTON_DPAD_UP, kVkUp},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kVkDown},   {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kVkLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kVkRight}, {SDL_CONTROLLER_BUTTON_B, 0},
        {SDL_CONTROLLER_BUTTON_X, 0},                  {SDL_CONTROLLER_BUTTON_Y, 0},
        {SDL_CONTROLLER_BUTTON_GUIDE, 0},              {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, 0},          {SDL_CONTROLLER_BUTTON_MISC1, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(pad_button_key(uint8_t(c.button)), c.key) << "button " << int(c.button);
}

TEST(Gamepad, OnlyTheLeftStickWalks) {
    const struct {
        uint8_t axis;
        int16_t value;
        int16_t key;
    } moves[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, 20000, kVkRight},    {SDL_CONTROLLER_AXIS_LEFTY, 20000, kVkDown},
        {SDL_CONTROLLER_AXIS_RIGHTX, 32767, 0},           {SDL_CONTROLLER_AXIS_RIGHTY, -32768, 0},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, 0},      {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, 0},
        {SDL_CONTROLLER_AXIS_LEFTX, -20000, kVkLeft},    {SDL_CONTROLLER_AXIS_LEFTY, -20000, kVkUp},
    };
    Pads pads;
    pad_added(pads, 7);
    for (size_t i = 0; i < std::size(moves); ++i)
        EXPECT_EQ(pad_axis(pads, 7, moves[i].axis, moves[i].value), moves[i].key) << "move " << i;
}

// SDL's virtual joysticks, shaped like a game controller, in SDL's own event queue.
class VirtualPads : public ::testing::Test {
protected:
    // The joysticks first, so that a controller can be plugged in before the game
    // starts its game-controller subsystem.
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        game = std::make_unique<test::Game>();
    }
    void TearDown() override {
        for (SDL_Joystick* j : handles) SDL_JoystickClose(j);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        SDL_ResetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS);
    }

    // Plugs in a controller with every standard button and axis; returns our handle to
    // move its buttons and sticks.
    SDL_Joystick* plug_in() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "virtual pad";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(index, 0) << SDL_GetError();
        SDL_Joystick* j = SDL_JoystickOpen(index);
        EXPECT_NE(j, nullptr) << SDL_GetError();
        handles.push_back(j);
        return j;
    }

    // Pulls a controller out.
    void pull_out(SDL_Joystick* j) {
        const SDL_JoystickID id = SDL_JoystickInstanceID(j);
        handles.erase(std::find(handles.begin(), handles.end(), j));
        SDL_JoystickClose(j);
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }

    // Runs SDL's events through the front-end's handler into the game, as the window's
    // loop does; returns the keys they gave.
    std::vector<int16_t> pump() {
        std::vector<int16_t> keys;
        SDL_Event ev;
        SDL_PumpEvents();
        while (SDL_PollEvent(&ev))
            if (const int16_t code = pad_event(pads, ev); code != 0) {
                keys.push_back(code);
                game->key(code);
            }
        return keys;
    }

    std::unique_ptr<test::Game> game;
    Pads pads;
    std::vector<SDL_Joystick*> handles;
};

TEST_F(VirtualPads, ButtonsAndTheStickPlayTheGame) {
    // Plugged in before the game starts, as the game starts.
    SDL_Joystick* first = plug_in();
    ASSERT_TRUE(open_pads()) << SDL_GetError();
    EXPECT_TRUE(pump().empty());
    ASSERT_EQ(pads.pads.size(), 1u) << "the controller was not opened";

    // A on the title opens the shop.
    game->f->title_prepare();
    SDL_JoystickSetVirtualButton(first, SDL_CONTROLLER_BUTTON_A, 1);
    EXPECT_EQ(pump(), std::vector<int16_t>{kVkSpace});
    EXPECT_EQ(game->f->st.phase, kPhaseOpen);
    SDL_JoystickSetVirtualButton(first, SDL_CONTROLLER_BUTTON_A, 0);
    EXPECT_TRUE(pump().empty()) << "a release is no key";

    // The d-pad and the stick walk; a stick resting near the edge presses once.
    SDL_JoystickSetVirtualButton(first, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
    EXPECT_EQ(pump(), std::vector<int16_t>{kVkLeft});
    SDL_JoystickSetVirtualButton(first, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0);
    std::vector<int16_t> stick;
    for (int16_t v : {int16_t(20000), int16_t(15000), int16_t(18000), int16_t(12000), int16_t(19000)}) {
        SDL_JoystickSetVirtualAxis(first, SDL_CONTROLLER_AXIS_LEFTY, v);
        for (int16_t k : pump()) stick.push_back(k);
    }
    EXPECT_EQ(stick, std::vector<int16_t>{kVkDown});

    // A second controller plugged in during play works beside the first; Back is Esc.
    SDL_Joystick* second = plug_in();
    pump();
    EXPECT_EQ(pads.pads.size(), 2u);
    SDL_JoystickSetVirtualButton(second, SDL_CONTROLLER_BUTTON_BACK, 1);
    SDL_JoystickSetVirtualButton(first, SDL_CONTROLLER_BUTTON_START, 1);
    std::vector<int16_t> both = pump();
    std::sort(both.begin(), both.end());
    EXPECT_EQ(both, (std::vector<int16_t>{kVkEscape, kVkSpace}));
    SDL_JoystickSetVirtualButton(second, SDL_CONTROLLER_BUTTON_BACK, 0);
    SDL_JoystickSetVirtualButton(first, SDL_CONTROLLER_BUTTON_START, 0);
    pump();

    // The first pulled out with its stick pushed: nothing stays held, and a controller
    // plugged in after it starts at rest.
    SDL_JoystickSetVirtualAxis(first, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    EXPECT_EQ(pump(), std::vector<int16_t>{kVkRight});
    pull_out(first);
    EXPECT_TRUE(pump().empty());
    ASSERT_EQ(pads.pads.size(), 1u) << "the controller pulled out is still there";
    SDL_Joystick* third = plug_in();
    EXPECT_TRUE(pump().empty()) << "the new controller gave a key on its own";
    SDL_JoystickSetVirtualAxis(third, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    EXPECT_EQ(pump(), std::vector<int16_t>{kVkRight});
    pull_out(second);
    pull_out(third);
    pump();
    EXPECT_TRUE(pads.pads.empty());

    // With none left SDL no longer updates the controllers by itself; one plugged in
    // after that is opened and plays all the same.
    SDL_Joystick* later = plug_in();
    EXPECT_TRUE(pump().empty());
    ASSERT_EQ(pads.pads.size(), 1u) << "the controller plugged in later was not opened";
    SDL_JoystickSetVirtualButton(later, SDL_CONTROLLER_BUTTON_DPAD_UP, 1);
    EXPECT_EQ(pump(), std::vector<int16_t>{kVkUp});
}

// The game opens the controllers with none plugged in; the first one comes later.
TEST_F(VirtualPads, AControllerPluggedInWhenNoneWasIsFoundAndPlays) {
    ASSERT_TRUE(open_pads()) << SDL_GetError();
    Pads none;
    uint64_t looked_at = 0;
    EXPECT_EQ(look_for_pads(none, looked_at, 5000), 5000 + kPadWakeMs) << "the loop must wake to look for controllers";
    EXPECT_EQ(look_for_pads(none, looked_at, 5000 + kPadLookMs - 1), 5000 + kPadWakeMs) << "looked again too soon";
    EXPECT_TRUE(pump().empty());

    SDL_Joystick* pad = plug_in();
    EXPECT_TRUE(pump().empty());
    ASSERT_EQ(pads.pads.size(), 1u) << "the controller was not opened";
    EXPECT_EQ(look_for_pads(pads, looked_at, 9000), UINT64_MAX) << "SDL looks for itself while a controller is open";
    game->f->title_prepare();
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_START, 1);
    EXPECT_EQ(pump(), std::vector<int16_t>{kVkSpace});
    EXPECT_EQ(game->f->st.phase, kPhaseOpen);
}

}  // namespace
}  // namespace mg
