// Game controllers through SDL's game-controller API, turned into the keys they stand
// for (driver/pad.h). Controllers may be plugged in before the game starts or at any
// moment of it; a Pad's id is SDL's joystick instance id.
#pragma once

#include <cstdint>

#include "driver/pad.h"

union SDL_Event;

namespace mg {

// The virtual-key code a press of SDL's `button` gives (0 for none).
int16_t pad_button_key(uint8_t button);

// The left stick of controller `id` moved on SDL's `axis` to `value`: the arrow key that
// the move pushes, or 0. The right stick and the triggers give none.
int16_t pad_axis(Pads& p, int32_t id, uint8_t axis, int16_t value);

// An SDL event: opens a controller that was plugged in, closes one that was pulled out,
// and returns the virtual-key code a button or stick gives (0 for none). Needs SDL's
// game-controller subsystem.
int16_t pad_event(Pads& p, const SDL_Event& ev);

}  // namespace mg
