/*
 * Translates SDL keycodes into the Windows virtual-key codes used by key dispatch, and tracks the
 * two keys the front-end keeps for switching the window. virtual_key tries the contiguous SDL runs
 * first by offset arithmetic, then the keypad table, then a switch for single keys.
 * window_key_down records a switching key in WindowKeys, and window_key_up must see that same
 * key's release before it reports a switch.
 */
#include "platform/sdl/vkey.h"

#include <SDL_keyboard.h>
#include <SDL_keycode.h>

#include "base/vkeys.h"

namespace mg {

namespace {

// The keypad's keys: with Num Lock on their own codes, with it off the keys they double as.
int16_t keypad_key(int32_t keycode, bool num_lock) {
    struct Pad {
        int32_t key;
        int16_t on, off;
    };
    // Each row gives the keypad key's code with Num Lock on, then with it off.
    static constexpr Pad kPad[] = {
        {SDLK_KP_0, kVkNumpad0 + 0, kVkInsert}, {SDLK_KP_1, kVkNumpad0 + 1, kVkEnd},
        {SDLK_KP_2, kVkNumpad0 + 2, kVkDown},   {SDLK_KP_3, kVkNumpad0 + 3, kVkNext},
        {SDLK_KP_4, kVkNumpad0 + 4, kVkLeft},   {SDLK_KP_5, kVkNumpad0 + 5, kVkClear},
        {SDLK_KP_6, kVkNumpad0 + 6, kVkRight},  {SDLK_KP_7, kVkNumpad0 + 7, kVkHome},
        {SDLK_KP_8, kVkNumpad0 + 8, kVkUp},     {SDLK_KP_9, kVkNumpad0 + 9, kVkPrior},
        {SDLK_KP_PERIOD, kVkDecimal, kVkDelete},
    };
    for (const Pad& p : kPad)
        if (p.key == keycode) return num_lock ? p.on : p.off;
    // -1 rather than 0 so the caller can tell a key that is not on the keypad from one that is.
    return -1;
}

}  // namespace

int16_t virtual_key(int32_t keycode, bool num_lock) {
    // SDL letter keycodes are the lowercase ASCII letters, so for example 'c' gives kVkA + 2.
    if (keycode >= SDLK_a && keycode <= SDLK_z) return int16_t(kVkA + (keycode - SDLK_a));
    if (keycode >= SDLK_0 && keycode <= SDLK_9) return int16_t(kVk0 + (keycode - SDLK_0));
    // F1 to F12 and F13 to F24 are two separate runs in SDL's keycodes, so each needs its own
    // offset.
    if (keycode >= SDLK_F1 && keycode <= SDLK_F12) return int16_t(kVkF1 + (keycode - SDLK_F1));
    if (keycode >= SDLK_F13 && keycode <= SDLK_F24) return int16_t(kVkF13 + (keycode - SDLK_F13));
    if (const int16_t pad = keypad_key(keycode, num_lock); pad >= 0) return pad;

    switch (keycode) {
        case SDLK_BACKSPACE: return kVkBack;
        case SDLK_TAB: return kVkTab;
        case SDLK_CLEAR: return kVkClear;
        case SDLK_RETURN:
        // The keypad's Enter gives the same code as Return.
        case SDLK_KP_ENTER: return kVkReturn;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return kVkShift;
        case SDLK_LCTRL:
        case SDLK_RCTRL: return kVkControl;
        case SDLK_LALT:
        case SDLK_RALT: return kVkMenu;
        case SDLK_PAUSE: return kVkPause;
        case SDLK_CAPSLOCK: return kVkCapital;
        case SDLK_ESCAPE: return kVkEscape;
        case SDLK_SPACE: return kVkSpace;
        case SDLK_PAGEUP: return kVkPrior;
        case SDLK_PAGEDOWN: return kVkNext;
        case SDLK_END: return kVkEnd;
        case SDLK_HOME: return kVkHome;
        case SDLK_LEFT: return kVkLeft;
        case SDLK_UP: return kVkUp;
        case SDLK_RIGHT: return kVkRight;
        case SDLK_DOWN: return kVkDown;
        case SDLK_PRINTSCREEN: return kVkSnapshot;
        case SDLK_INSERT: return kVkInsert;
        case SDLK_DELETE: return kVkDelete;
        case SDLK_LGUI: return kVkLWin;
        case SDLK_RGUI: return kVkRWin;
        case SDLK_APPLICATION: return kVkApps;
        case SDLK_KP_MULTIPLY: return kVkMultiply;
        case SDLK_KP_PLUS: return kVkAdd;
        case SDLK_KP_MINUS: return kVkSubtract;
        case SDLK_KP_DIVIDE: return kVkDivide;
        case SDLK_NUMLOCKCLEAR: return kVkNumLock;
        case SDLK_SCROLLLOCK: return kVkScroll;
        case SDLK_SEMICOLON: return kVkOem1;
        case SDLK_EQUALS: return kVkOemPlus;
        case SDLK_COMMA: return kVkOemComma;
        case SDLK_MINUS: return kVkOemMinus;
        case SDLK_PERIOD: return kVkOemPeriod;
        case SDLK_SLASH: return kVkOem2;
        case SDLK_BACKQUOTE: return kVkOem3;
        case SDLK_LEFTBRACKET: return kVkOem4;
        case SDLK_BACKSLASH: return kVkOem5;
        case SDLK_RIGHTBRACKET: return kVkOem6;
        case SDLK_QUOTE: return kVkOem7;
        // Any key that is not listed has no virtual-key code.
        default: return 0;
    }
}

bool window_key_down(WindowKeys& k, int32_t keycode, uint16_t modifiers) {
    // KMOD_ALT covers both the left and the right Alt key.
    const bool alt_return = (keycode == SDLK_RETURN || keycode == SDLK_KP_ENTER) && (modifiers & KMOD_ALT) != 0;
    if (keycode != SDLK_F11 && !alt_return) return false;
    // A repeat rewrites the same key. A different switching key pressed before the release
    // replaces it, so only the last key's release switches.
    k.pending = keycode;
    return true;
}

bool window_key_up(WindowKeys& k, int32_t keycode) {
    // Clearing pending means that a second release of the same key does not switch again.
    if (k.pending == 0 || keycode != k.pending) return false;
    k.pending = 0;
    return true;
}

}  // namespace mg
