#include "platform/web/vkey.h"

#include "base/vkeys.h"

namespace mg {

namespace {

struct Named {
    std::string_view name;
    int16_t vk;
};

// Keys by their meaning: the named keys, and the printable characters that name a key
// of their own (the unshifted characters of a US layout).
constexpr Named kKeys[] = {
    {"Backspace", kVkBack},        {"Tab", kVkTab},               {"Clear", kVkClear},           {"Enter", kVkReturn},
    {"Shift", kVkShift},           {"Control", kVkControl},       {"Alt", kVkMenu},              {"AltGraph", kVkMenu},
    {"Pause", kVkPause},           {"CapsLock", kVkCapital},      {"Escape", kVkEscape},         {" ", kVkSpace},
    {"PageUp", kVkPrior},          {"PageDown", kVkNext},         {"End", kVkEnd},               {"Home", kVkHome},
    {"ArrowLeft", kVkLeft},        {"ArrowUp", kVkUp},            {"ArrowRight", kVkRight},      {"ArrowDown", kVkDown},
    {"PrintScreen", kVkSnapshot},  {"Insert", kVkInsert},         {"Delete", kVkDelete},         {"ContextMenu", kVkApps},
    {"NumLock", kVkNumLock},       {"ScrollLock", kVkScroll},     {";", kVkOem1},                {"=", kVkOemPlus},
    {",", kVkOemComma},            {"-", kVkOemMinus},            {".", kVkOemPeriod},           {"/", kVkOem2},
    {"`", kVkOem3},                {"[", kVkOem4},                {"\\", kVkOem5},               {"]", kVkOem6},
    {"'", kVkOem7},
};

// Keys by their place, for what their meaning does not tell: the left and right
// Windows keys, the keypad's operators, and a shifted character (":" on the ";" key).
constexpr Named kCodes[] = {
    {"MetaLeft", kVkLWin},            {"OSLeft", kVkLWin},              {"MetaRight", kVkRWin},
    {"OSRight", kVkRWin},             {"NumpadEnter", kVkReturn},       {"NumpadMultiply", kVkMultiply},
    {"NumpadAdd", kVkAdd},            {"NumpadSubtract", kVkSubtract},  {"NumpadDivide", kVkDivide},
    {"Semicolon", kVkOem1},           {"Equal", kVkOemPlus},            {"Comma", kVkOemComma},
    {"Minus", kVkOemMinus},           {"Period", kVkOemPeriod},         {"Slash", kVkOem2},
    {"Backquote", kVkOem3},           {"BracketLeft", kVkOem4},         {"Backslash", kVkOem5},
    {"BracketRight", kVkOem6},        {"Quote", kVkOem7},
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
    return n >= 1 && n <= 24 ? int16_t(kVkF1 + n - 1) : 0;
}

}  // namespace

int16_t virtual_key(std::string_view key, std::string_view code) {
    // The keypad: with Num Lock on a digit key means its digit (96 to 105) and the
    // decimal key its separator (110); with it off they mean the keys printed on them.
    if (code.substr(0, 6) == "Numpad") {
        if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') return int16_t(kVkNumpad0 + (key[0] - '0'));
        if (code == "NumpadDecimal" && (key == "." || key == ",")) return kVkDecimal;
        if (const int16_t vk = find(kCodes, std::size(kCodes), code)) return vk;
        if (key == "Unidentified") return 0;
    }
    if (key.size() == 1) {
        const char c = key[0];
        if (c >= 'a' && c <= 'z') return int16_t(kVkA + (c - 'a'));
        if (c >= 'A' && c <= 'Z') return int16_t(kVkA + (c - 'A'));
        if (c >= '0' && c <= '9') return int16_t(kVk0 + (c - '0'));
    }
    if (const int16_t vk = function_key(key)) return vk;
    if (key == "Meta" || key == "OS") return find(kCodes, std::size(kCodes), code);
    if (const int16_t vk = find(kKeys, std::size(kKeys), key)) return vk;
    // A shifted character or one of another layout: the key it is on, when that key
    // has a code of its own.
    if (code.size() == 6 && code.substr(0, 5) == "Digit") return int16_t(kVk0 + (code[5] - '0'));
    if (code.size() == 4 && code.substr(0, 3) == "Key") return int16_t(kVkA + (code[3] - 'A'));
    return find(kCodes, std::size(kCodes), code);
}

}  // namespace mg
