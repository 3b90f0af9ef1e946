#include "platform/sdl/gamepad.h"

#include <SDL.h>

#include <algorithm>

#include "shell/form1.h"

namespace mg {

namespace {

Pad& pad_of(Pads& p, int32_t id) {
    for (Pad& pad : p.pads)
        if (pad.id == id) return pad;
    p.pads.push_back(Pad{id});
    return p.pads.back();
}

}  // namespace

int16_t pad_button_key(uint8_t button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
        case SDL_CONTROLLER_BUTTON_START: return kVkSpace;
        case SDL_CONTROLLER_BUTTON_BACK: return kVkEscape;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return kVkUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return kVkDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return kVkLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return kVkRight;
        default: return 0;
    }
}

int16_t pad_axis(Pads& p, int32_t id, uint8_t axis, int16_t value) {
    if (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY) return 0;
    Pad& pad = pad_of(p, id);
    int8_t& held = axis == SDL_CONTROLLER_AXIS_LEFTX ? pad.stick_x : pad.stick_y;
    int8_t now = held;
    if ((held > 0 && value < kStickRelease) || (held < 0 && value > -kStickRelease)) now = 0;
    if (now == 0) now = value >= kStickPush ? 1 : value <= -kStickPush ? -1 : 0;
    const bool pushed = now != 0 && now != held;
    held = now;
    if (!pushed) return 0;
    if (axis == SDL_CONTROLLER_AXIS_LEFTX) return now > 0 ? kVkRight : kVkLeft;
    return now > 0 ? kVkDown : kVkUp;  // SDL's y axis points down
}

void pad_added(Pads& p, int32_t id) { pad_of(p, id) = Pad{id}; }

void pad_removed(Pads& p, int32_t id) {
    p.pads.erase(std::remove_if(p.pads.begin(), p.pads.end(), [id](const Pad& pad) { return pad.id == id; }),
                 p.pads.end());
}

int16_t pad_event(Pads& p, const SDL_Event& ev) {
    switch (ev.type) {
        case SDL_CONTROLLERDEVICEADDED: {  // `which` is a device index here
            const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(ev.cdevice.which);
            if (SDL_GameControllerFromInstanceID(id) != nullptr) return 0;  // open already
            if (SDL_GameControllerOpen(ev.cdevice.which) != nullptr) pad_added(p, id);
            return 0;
        }
        case SDL_CONTROLLERDEVICEREMOVED:  // and an instance id here
            if (SDL_GameController* c = SDL_GameControllerFromInstanceID(ev.cdevice.which)) SDL_GameControllerClose(c);
            pad_removed(p, ev.cdevice.which);
            return 0;
        case SDL_CONTROLLERBUTTONDOWN:
            return pad_button_key(ev.cbutton.button);
        case SDL_CONTROLLERAXISMOTION:
            return pad_axis(p, ev.caxis.which, ev.caxis.axis, ev.caxis.value);
        default:
            return 0;
    }
}

}  // namespace mg
