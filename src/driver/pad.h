// Game controllers, whichever way a front-end reads them: the key each button stands for,
// and the left stick turned into arrow keys. The d-pad and the left stick give the arrows,
// the south button (A on most pads) and Start give Space, Back gives Esc.
#pragma once

#include <cstdint>
#include <vector>

namespace mg {

// The buttons the game answers, by their place on a controller of the usual shape.
enum class PadButton : uint8_t { Other, South, Start, Back, Up, Down, Left, Right };

// The virtual-key code a press of the button gives (0 for none).
int16_t pad_key(PadButton b);

// The left stick counts as pushed in a direction beyond kStickPush and as let go only
// back below kStickRelease (of 32767): one key press per push, and a stick resting near
// the edge of the dead zone does not chatter.
constexpr int16_t kStickPush = 16000;
constexpr int16_t kStickRelease = 8000;

enum class StickAxis : uint8_t { X, Y };  // Y points down

// What the game remembers of one controller: the direction its stick holds on each axis
// (-1, 0 or +1), and for a front-end that looks at the buttons rather than being told of
// presses, the buttons held at its last look.
struct Pad {
    int32_t id = 0;
    int8_t stick_x = 0;
    int8_t stick_y = 0;
    uint32_t held = 0;
};

// The controllers plugged in. A controller pulled out is forgotten with whatever it held.
struct Pads {
    std::vector<Pad> pads;
};

// Controller `id`'s left stick moved on `axis` to `value` (-32768 to 32767): the arrow
// key that the move pushes, or 0. A controller not seen before is added.
int16_t pad_stick(Pads& p, int32_t id, StickAxis axis, int16_t value);

// Controller `id`'s buttons as they are now, bit n for the button `layout[n]`: the keys
// of the buttons pressed since the last look (in the order of `layout`), at most one
// each. A controller not seen before is added with nothing held.
std::vector<int16_t> pad_buttons(Pads& p, int32_t id, uint32_t held, const PadButton* layout, int n);

void pad_added(Pads& p, int32_t id);
void pad_removed(Pads& p, int32_t id);

}  // namespace mg
