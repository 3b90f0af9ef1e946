// Windows virtual-key codes: what the game's key-down event receives. Every front-end
// translates its system's keys into these, so the game sees a key the same on every
// system; the game itself answers only Esc, Space and the arrows.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace mg {

enum : int16_t {
    kVkBack = 8,
    kVkTab = 9,
    kVkClear = 12,
    kVkReturn = 13,
    kVkShift = 16,
    kVkControl = 17,
    kVkMenu = 18,  // Alt
    kVkPause = 19,
    kVkCapital = 20,  // Caps Lock
    kVkEscape = 27,
    kVkSpace = 32,
    kVkPrior = 33,  // Page Up
    kVkNext = 34,   // Page Down
    kVkEnd = 35,
    kVkHome = 36,
    kVkLeft = 37,
    kVkUp = 38,
    kVkRight = 39,
    kVkDown = 40,
    kVkSnapshot = 44,  // Print Screen
    kVkInsert = 45,
    kVkDelete = 46,
    kVk0 = 48,  // the digits' codes are their characters, '0' to '9'
    kVkA = 65,  // the letters' codes are their capitals, 'A' to 'Z'
    kVkLWin = 91,
    kVkRWin = 92,
    kVkApps = 93,  // the context-menu key
    kVkNumpad0 = 96,  // to kVkNumpad0 + 9
    kVkMultiply = 106,
    kVkAdd = 107,
    kVkSubtract = 109,
    kVkDecimal = 110,
    kVkDivide = 111,
    kVkF1 = 112,  // to kVkF1 + 23, F24
    kVkF13 = 124,
    kVkNumLock = 144,
    kVkScroll = 145,
    kVkOem1 = 186,       // ;
    kVkOemPlus = 187,    // =
    kVkOemComma = 188,   // ,
    kVkOemMinus = 189,   // -
    kVkOemPeriod = 190,  // .
    kVkOem2 = 191,       // /
    kVkOem3 = 192,       // `
    kVkOem4 = 219,       // [
    kVkOem5 = 220,       // backslash
    kVkOem6 = 221,       // ]
    kVkOem7 = 222,       // '
};

// The names that scripts and replay files give the keys the game answers.
struct KeyName {
    std::string_view name;
    int16_t code;
};
inline constexpr KeyName kKeyNames[] = {
    {"space", kVkSpace}, {"esc", kVkEscape}, {"left", kVkLeft}, {"up", kVkUp}, {"right", kVkRight}, {"down", kVkDown},
};

// A key's name, or "" for a key without one.
constexpr std::string_view key_name(int16_t code) {
    for (const KeyName& k : kKeyNames)
        if (k.code == code) return k.name;
    return {};
}

// The key of a name, or nullopt for none.
constexpr std::optional<int16_t> key_named(std::string_view name) {
    for (const KeyName& k : kKeyNames)
        if (k.name == name) return k.code;
    return std::nullopt;
}

}  // namespace mg
