// Game controllers through SDL's game-controller API, turned into the keys they stand
// for: the d-pad and the left stick give the arrow keys, the south button (A on most
// pads) and Start give Space, Back gives Esc. Controllers may be plugged in before the
// game starts or at any moment of it.
#pragma once

#include <cstdint>
#include <vector>

union SDL_Event;

namespace mg {

// The left stick counts as pushed in a direction beyond kStickPush and as let go only
// back below kStickRelease: one key press per push, and a stick resting near the edge of
// the dead zone does not chatter.
constexpr int16_t kStickPush = 16000;
constexpr int16_t kStickRelease = 8000;

// What the game remembers of one controller: the direction its stick holds on each axis
// (-1, 0 or +1).
struct Pad {
    int32_t id = 0;  // SDL's joystick instance id
    int8_t stick_x = 0;
    int8_t stick_y = 0;
};

// The controllers plugged in. A controller pulled out is forgotten with whatever it held.
struct Pads {
    std::vector<Pad> pads;
};

// The virtual-key code a button press gives (0 for none).
int16_t pad_button_key(uint8_t button);

// The left stick of controller `id` moved on `axis` (SDL_CONTROLLER_AXIS_LEFTX or LEFTY)
// to `value`: the arrow key that the move pushes, or 0.
int16_t pad_axis(Pads& p, int32_t id, uint8_t axis, int16_t value);

void pad_added(Pads& p, int32_t id);
void pad_removed(Pads& p, int32_t id);

// An SDL event: opens a controller that was plugged in, closes one that was pulled out,
// and returns the virtual-key code a button or stick gives (0 for none). Needs SDL's
// game-controller subsystem.
int16_t pad_event(Pads& p, const SDL_Event& ev);

}  // namespace mg
