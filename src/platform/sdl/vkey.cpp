#include "platform/sdl/vkey.h"

#include <SDL_keyboard.h>
#include <SDL_keycode.h>

namespace mg {

namespace {

// The keypad's keys: with Num Lock on their own codes, with it off the keys they double as.
int16_t keypad_key(int32_t keycode, bool num_lock) {
    struct Pad {
        int32_t key;
        int16_t on, off;
    };
    static constexpr Pad kPad[] = {
        {SDLK_KP_0, 96, 45},      {SDLK_KP_1, 97, 35},  {SDLK_KP_2, 98, 40},  {SDLK_KP_3, 99, 34},
        {SDLK_KP_4, 100, 37},     {SDLK_KP_5, 101, 12}, {SDLK_KP_6, 102, 39}, {SDLK_KP_7, 103, 36},
        {SDLK_KP_8, 104, 38},     {SDLK_KP_9, 105, 33}, {SDLK_KP_PERIOD, 110, 46},
    };
    for (const Pad& p : kPad)
        if (p.key == keycode) return num_lock ? p.on : p.off;
    return -1;
}

}  // namespace

int16_t virtual_key(int32_t keycode, bool num_lock) {
    if (keycode >= SDLK_a && keycode <= SDLK_z) return int16_t(keycode - SDLK_a + 'A');
    if (keycode >= SDLK_0 && keycode <= SDLK_9) return int16_t(keycode);
    if (keycode >= SDLK_F1 && keycode <= SDLK_F12) return int16_t(112 + (keycode - SDLK_F1));
    if (keycode >= SDLK_F13 && keycode <= SDLK_F24) return int16_t(124 + (keycode - SDLK_F13));
    if (const int16_t pad = keypad_key(keycode, num_lock); pad >= 0) return pad;

    switch (keycode) {
        case SDLK_BACKSPACE: return 8;
        case SDLK_TAB: return 9;
        case SDLK_CLEAR: return 12;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return 13;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return 16;
        case SDLK_LCTRL:
        case SDLK_RCTRL: return 17;
        case SDLK_LALT:
        case SDLK_RALT: return 18;
        case SDLK_PAUSE: return 19;
        case SDLK_CAPSLOCK: return 20;
        case SDLK_ESCAPE: return 27;
        case SDLK_SPACE: return 32;
        case SDLK_PAGEUP: return 33;
        case SDLK_PAGEDOWN: return 34;
        case SDLK_END: return 35;
        case SDLK_HOME: return 36;
        case SDLK_LEFT: return 37;
        case SDLK_UP: return 38;
        case SDLK_RIGHT: return 39;
        case SDLK_DOWN: return 40;
        case SDLK_PRINTSCREEN: return 44;
        case SDLK_INSERT: return 45;
        case SDLK_DELETE: return 46;
        case SDLK_LGUI: return 91;
        case SDLK_RGUI: return 92;
        case SDLK_APPLICATION: return 93;
        case SDLK_KP_MULTIPLY: return 106;
        case SDLK_KP_PLUS: return 107;
        case SDLK_KP_MINUS: return 109;
        case SDLK_KP_DIVIDE: return 111;
        case SDLK_NUMLOCKCLEAR: return 144;
        case SDLK_SCROLLLOCK: return 145;
        case SDLK_SEMICOLON: return 186;
        case SDLK_EQUALS: return 187;
        case SDLK_COMMA: return 188;
        case SDLK_MINUS: return 189;
        case SDLK_PERIOD: return 190;
        case SDLK_SLASH: return 191;
        case SDLK_BACKQUOTE: return 192;
        case SDLK_LEFTBRACKET: return 219;
        case SDLK_BACKSLASH: return 220;
        case SDLK_RIGHTBRACKET: return 221;
        case SDLK_QUOTE: return 222;
        default: return 0;
    }
}

bool window_key_down(WindowKeys& k, int32_t keycode, uint16_t modifiers) {
    const bool alt_return = (keycode == SDLK_RETURN || keycode == SDLK_KP_ENTER) && (modifiers & KMOD_ALT) != 0;
    if (keycode != SDLK_F11 && !alt_return) return false;
    k.pending = keycode;
    return true;
}

bool window_key_up(WindowKeys& k, int32_t keycode) {
    if (k.pending == 0 || keycode != k.pending) return false;
    k.pending = 0;
    return true;
}

}  // namespace mg
