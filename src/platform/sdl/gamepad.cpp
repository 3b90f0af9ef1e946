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

// SDL updates the controllers at every look for events only while one is open.
void follow_pads(const Pads& p) { SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, p.pads.empty() ? "0" : "1"); }

}  // namespace

int16_t pad_button_key(uint8_t button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
        case SDL_CONTROLLER_BUTTON_START: return kKeySpace;
        case SDL_CONTROLLER_BUTTON_BACK: return kKeyEsc;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return kKeyUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return kKeyDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return kKeyLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return kKeyRight;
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
    if (axis == SDL_CONTROLLER_AXIS_LEFTX) return now > 0 ? kKeyRight : kKeyLeft;
    return now > 0 ? kKeyDown : kKeyUp;  // SDL's y axis points down
}

void pad_added(Pads& p, int32_t id) { pad_of(p, id) = Pad{id}; }

void pad_removed(Pads& p, int32_t id) {
    p.pads.erase(std::remove_if(p.pads.begin(), p.pads.end(), [id](const Pad& pad) { return pad.id == id; }),
                 p.pads.end());
}

bool open_pads() {
    SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
    return SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

uint64_t look_for_pads(Pads& p, uint64_t now) {
    if (!p.pads.empty() || SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return UINT64_MAX;
    if (now >= p.looked_at + kPadLookMs) {
        SDL_JoystickUpdate();  // a controller found is announced by SDL_CONTROLLERDEVICEADDED
        p.looked_at = now;
    }
    return p.looked_at + kPadWakeMs;
}

int16_t pad_event(Pads& p, const SDL_Event& ev) {
    switch (ev.type) {
        case SDL_CONTROLLERDEVICEADDED: {  // `which` is a device index here
            const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(ev.cdevice.which);
            if (SDL_GameControllerFromInstanceID(id) != nullptr) return 0;  // open already
            if (SDL_GameControllerOpen(ev.cdevice.which) != nullptr) pad_added(p, id);
            follow_pads(p);
            return 0;
        }
        case SDL_CONTROLLERDEVICEREMOVED:  // and an instance id here
            if (SDL_GameController* c = SDL_GameControllerFromInstanceID(ev.cdevice.which)) SDL_GameControllerClose(c);
            pad_removed(p, ev.cdevice.which);
            follow_pads(p);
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
