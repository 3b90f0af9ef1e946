/*
 * Turns controller input into the virtual-key codes the game reads. Per-controller state is kept
 * in Pads so that a stick push or a new button press gives one key and holding gives no more.
 * Controllers are found by id in a plain list and are added the first time they are mentioned.
 */
#include "driver/pad.h"

#include <algorithm>

#include "base/vkeys.h"

namespace mg {

namespace {

// The returned reference points into the vector, so it is used before any other pad is added.
Pad& pad_of(Pads& p, int32_t id) {
    for (Pad& pad : p.pads)
        if (pad.id == id) return pad;
    p.pads.push_back(Pad{id});
    return p.pads.back();
}

}  // namespace

int16_t pad_key(PadButton b) {
    switch (b) {
        case PadButton::South:
        case PadButton::Start: return kVkSpace;
        case PadButton::Back: return kVkEscape;
        case PadButton::Up: return kVkUp;
        case PadButton::Down: return kVkDown;
        case PadButton::Left: return kVkLeft;
        case PadButton::Right: return kVkRight;
        case PadButton::Other: break;
    }
    return 0;
}

int16_t pad_stick(Pads& p, int32_t id, StickAxis axis, int16_t value) {
    Pad& pad = pad_of(p, id);
    int8_t& held = axis == StickAxis::X ? pad.stick_x : pad.stick_y;
    int8_t now = held;
    // A held direction is dropped only once the value falls back inside kStickRelease on its own
    // side: held +1 at 12000 stays +1, and at 7000 it drops to 0.
    if ((held > 0 && value < kStickRelease) || (held < 0 && value > -kStickRelease)) now = 0;
    // From rest, a direction is taken only at or past kStickPush. A swing from +20000 to -20000
    // drops +1 and takes -1 in the same call.
    if (now == 0) now = value >= kStickPush ? 1 : value <= -kStickPush ? -1 : 0;
    // A key comes only when the direction changes to a non-zero one.
    const bool pushed = now != 0 && now != held;
    held = now;
    if (!pushed) return 0;
    if (axis == StickAxis::X) return now > 0 ? kVkRight : kVkLeft;
    return now > 0 ? kVkDown : kVkUp;
}

std::vector<int16_t> pad_buttons(Pads& p, int32_t id, uint32_t held, const PadButton* layout, int n) {
    Pad& pad = pad_of(p, id);
    // Only bits set now but not at the last look count: 0b0110 after 0b0100 gives 0b0010.
    const uint32_t pressed = held & ~pad.held;
    pad.held = held;
    std::vector<int16_t> keys;
    // A uint32_t has 32 bits, so layout entries past the 32nd are never read.
    for (int i = 0; i < n && i < 32; ++i)
        if (pressed >> i & 1u)
            if (const int16_t k = pad_key(layout[i])) keys.push_back(k);
    return keys;
}

// Forgets anything a known controller held, or adds a new one.
void pad_added(Pads& p, int32_t id) { pad_of(p, id) = Pad{id}; }

void pad_removed(Pads& p, int32_t id) {
    p.pads.erase(std::remove_if(p.pads.begin(), p.pads.end(), [id](const Pad& pad) { return pad.id == id; }),
                 p.pads.end());
}

}  // namespace mg
