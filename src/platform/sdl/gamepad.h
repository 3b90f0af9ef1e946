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

// While no controller is open, the event loop looks for one plugged in when it wakes
// kPadLookMs or more after the last look, and wakes for it kPadWakeMs after the last look
// at the latest (as often as SDL itself would when nothing else wakes the loop): a
// controller plugged in during a day, when the loop wakes ten times a second, is taken
// within a second, on the title screen within three, and no look costs a wake-up of its
// own while the loop wakes as often as that anyway.
constexpr uint64_t kPadLookMs = 1000;
constexpr uint64_t kPadWakeMs = 3000;

// The controllers plugged in. A controller pulled out is forgotten with whatever it held.
struct Pads {
    std::vector<Pad> pads;
    uint64_t looked_at = 0;  // when the loop last looked for a new controller (ms ticks)
};

// The virtual-key code a button press gives (0 for none).
int16_t pad_button_key(uint8_t button);

// The left stick of controller `id` moved on `axis` (SDL_CONTROLLER_AXIS_LEFTX or LEFTY)
// to `value`: the arrow key that the move pushes, or 0.
int16_t pad_axis(Pads& p, int32_t id, uint8_t axis, int16_t value);

void pad_added(Pads& p, int32_t id);
void pad_removed(Pads& p, int32_t id);

// Starts SDL's game-controller subsystem so that it costs nothing while no controller is
// plugged in. Left to itself, SDL asks every joystick driver for new devices each time
// the event loop looks for events, and once any joystick is there (a controller or not)
// it stops waiting for events and polls every millisecond. Here, while no controller is
// open, the loop looks for one only now and then (look_for_pads); while one is open,
// SDL updates the controllers itself, as it must to deliver their buttons in time.
// Returns false when the subsystem cannot start.
bool open_pads();

// While no controller is open: looks for one plugged in if it is time to. Returns when
// the loop must wake to look next (UINT64_MAX while a controller is open: SDL looks
// itself then).
uint64_t look_for_pads(Pads& p, uint64_t now);

// An SDL event: opens a controller that was plugged in, closes one that was pulled out,
// and returns the virtual-key code a button or stick gives (0 for none). Needs SDL's
// game-controller subsystem.
int16_t pad_event(Pads& p, const SDL_Event& ev);

}  // namespace mg
