#include "platform/web/vkey.h"

namespace mg {

namespace {

struct Named {
    std::string_view name;
    int16_t vk;
};

// Keys by their meaning: the named keys, and the printable characters that name a key
// of their own (the unshifted characters of a US layout).
constexpr Named kKeys[] = {
    {"Backspace", 8},   {"Tab", 9},         {"Clear", 12},       {"Enter", 13},       {"Shift", 16},
    {"Control", 17},    {"Alt", 18},        {"AltGraph", 18},    {"Pause", 19},       {"CapsLock", 20},
    {"Escape", 27},     {" ", 32},          {"PageUp", 33},      {"PageDown", 34},    {"End", 35},
    {"Home", 36},       {"ArrowLeft", 37},  {"ArrowUp", 38},     {"ArrowRight", 39},  {"ArrowDown", 40},
    {"PrintScreen", 44}, {"Insert", 45},    {"Delete", 46},      {"ContextMenu", 93}, {"NumLock", 144},
    {"ScrollLock", 145}, {";", 186},        {"=", 187},          {",", 188},          {"-", 189},
    {".", 190},         {"/", 191},         {"`", 192},          {"[", 219},          {"\\", 220},
    {"]", 221},         {"'", 222},
};

// Keys by their place, for what their meaning does not tell: the left and right
// Windows keys, the keypad's operators, and a shifted character (":" on the ";" key).
constexpr Named kCodes[] = {
    {"MetaLeft", 91},        {"OSLeft", 91},       {"MetaRight", 92},     {"OSRight", 92},
    {"NumpadEnter", 13},     {"NumpadMultiply", 106}, {"NumpadAdd", 107}, {"NumpadSubtract", 109},
    {"NumpadDivide", 111},   {"Semicolon", 186},   {"Equal", 187},        {"Comma", 188},
    {"Minus", 189},          {"Period", 190},      {"Slash", 191},        {"Backquote", 192},
    {"BracketLeft", 219},    {"Backslash", 220},   {"BracketRight", 221}, {"Quote", 222},
};

int16_t find(const Named* table, size_t n, std::string_view name) {
    for (size_t i = 0; i < n; ++i)
        if (table[i].name == name) return table[i].vk;
    return 0;
}

// F1 to F24: 112 to 135.
int16_t function_key(std::string_view key) {
    if (key.size() < 2 || key.size() > 3 || key[0] != 'F') return 0;
    int n = 0;
    for (char c : key.substr(1)) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n >= 1 && n <= 24 ? int16_t(111 + n) : 0;
}

}  // namespace

int16_t virtual_key(std::string_view key, std::string_view code) {
    // The keypad: with Num Lock on a digit key means its digit (96 to 105) and the
    // decimal key its separator (110); with it off they mean the keys printed on them.
    if (code.substr(0, 6) == "Numpad") {
        if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') return int16_t(96 + (key[0] - '0'));
        if (code == "NumpadDecimal" && (key == "." || key == ",")) return 110;
        if (const int16_t vk = find(kCodes, std::size(kCodes), code)) return vk;
        if (key == "Unidentified") return 0;
    }
    if (key.size() == 1) {
        const char c = key[0];
        if (c >= 'a' && c <= 'z') return int16_t(c - 'a' + 'A');
        if (c >= 'A' && c <= 'Z') return int16_t(c);
        if (c >= '0' && c <= '9') return int16_t(c);
    }
    if (const int16_t vk = function_key(key)) return vk;
    if (key == "Meta" || key == "OS") return find(kCodes, std::size(kCodes), code);
    if (const int16_t vk = find(kKeys, std::size(kKeys), key)) return vk;
    // A shifted character or one of another layout: the key it is on, when that key
    // has a code of its own.
    if (code.size() == 6 && code.substr(0, 5) == "Digit") return int16_t(code[5]);
    if (code.size() == 4 && code.substr(0, 3) == "Key") return int16_t(code[3]);
    return find(kCodes, std::size(kCodes), code);
}

}  // namespace mg
