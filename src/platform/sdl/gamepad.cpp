/*
 * Turns SDL game-controller events into the game's virtual keys and keeps the controllers held in
 * Pads in step with the ones SDL has open. open_pads starts the subsystem with automatic joystick
 * updates off. After that, look_for_pads polls for new devices only while Pads is empty. pad_event
 * opens and closes controllers as SDL announces them, and turns automatic updates on while any
 * controller is open and off again when none is.
 */
#include "platform/sdl/gamepad.h"

#include <SDL.h>

namespace mg {

namespace {

// SDL updates the controllers at every look for events only while one is open.
void follow_pads(const Pads& p) { SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, p.pads.empty() ? "0" : "1"); }

}  // namespace

int16_t pad_button_key(uint8_t button) {
    switch (button) {
        // South is the only face button mapped; the other face buttons, the shoulders and the
        // stick clicks give 0.
        case SDL_CONTROLLER_BUTTON_A: return pad_key(PadButton::South);
        case SDL_CONTROLLER_BUTTON_START: return pad_key(PadButton::Start);
        case SDL_CONTROLLER_BUTTON_BACK: return pad_key(PadButton::Back);
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return pad_key(PadButton::Up);
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return pad_key(PadButton::Down);
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return pad_key(PadButton::Left);
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return pad_key(PadButton::Right);
        default: return 0;
    }
}

int16_t pad_axis(Pads& p, int32_t id, uint8_t axis, int16_t value) {
    // SDL's y axis points down, as the stick's rule has it.
    if (axis == SDL_CONTROLLER_AXIS_LEFTX) return pad_stick(p, id, StickAxis::X, value);
    if (axis == SDL_CONTROLLER_AXIS_LEFTY) return pad_stick(p, id, StickAxis::Y, value);
    return 0;
}

bool open_pads() {
    SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
    return SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

uint64_t look_for_pads(const Pads& p, uint64_t& looked_at, uint64_t now) {
    // When a controller is open or the subsystem never started, nothing is looked for and no
    // wake-up is asked.
    if (!p.pads.empty() || SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return UINT64_MAX;
    // For example, with looked_at 5000: at now 5600 there is no look and the wake-up is at 8000;
    // at now 6000 it looks, sets looked_at to 6000 and asks for a wake-up at 9000.
    if (now >= looked_at + kPadLookMs) {
        SDL_JoystickUpdate();  // a controller found is announced by SDL_CONTROLLERDEVICEADDED
        looked_at = now;
    }
    return looked_at + kPadWakeMs;
}

int16_t pad_event(Pads& p, const SDL_Event& ev) {
    switch (ev.type) {
        case SDL_CONTROLLERDEVICEADDED: {  // `which` is a device index here
            const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(ev.cdevice.which);
            // A device announced again while it is already open is not opened a second time, so
            // Pads gains no duplicate.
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
