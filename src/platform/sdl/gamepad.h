// Game controllers through SDL's game-controller API, turned into the keys they stand
// for (driver/pad.h). Controllers may be plugged in before the game starts or at any
// moment of it; a Pad's id is SDL's joystick instance id.
#pragma once

#include <cstdint>

#include "driver/pad.h"

union SDL_Event;

namespace mg {

// While no controller is open, the event loop looks for one plugged in when it wakes
// kPadLookMs or more after the last look, and wakes for it kPadWakeMs after the last look
// at the latest (as often as SDL itself would when nothing else wakes the loop): a
// controller plugged in during a day, when the loop wakes ten times a second, is taken
// within a second, on the title screen within three, and no look costs a wake-up of its
// own while the loop wakes as often as that anyway.
constexpr uint64_t kPadLookMs = 1000;
constexpr uint64_t kPadWakeMs = 3000;

// The virtual-key code a press of SDL's `button` gives (0 for none).
int16_t pad_button_key(uint8_t button);

// The left stick of controller `id` moved on SDL's `axis` to `value`: the arrow key that
// the move pushes, or 0. The right stick and the triggers give none.
int16_t pad_axis(Pads& p, int32_t id, uint8_t axis, int16_t value);

// Starts SDL's game-controller subsystem so that it costs nothing while no controller is
// plugged in. Left to itself, SDL asks every joystick driver for new devices each time
// the event loop looks for events, and once any joystick is there (a controller or not)
// it stops waiting for events and polls every millisecond. Here, while no controller is
// open, the loop looks for one only now and then (look_for_pads); while one is open,
// SDL updates the controllers itself, as it must to deliver their buttons in time.
// Returns false when the subsystem cannot start.
bool open_pads();

// While no controller is open: looks for one plugged in if it is time to, `looked_at`
// being the last look (ms ticks). Returns when the loop must wake to look next
// (UINT64_MAX while a controller is open: SDL looks itself then).
uint64_t look_for_pads(const Pads& p, uint64_t& looked_at, uint64_t now);

// An SDL event: opens a controller that was plugged in, closes one that was pulled out,
// and returns the virtual-key code a button or stick gives (0 for none). Needs SDL's
// game-controller subsystem.
int16_t pad_event(Pads& p, const SDL_Event& ev);

}  // namespace mg
