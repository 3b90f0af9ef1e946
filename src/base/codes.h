// The codes of the data file and of the tray. An ingredient is named by one hexadecimal
// digit (its index); a tray code or a recipe is four characters of such digits in
// ascending order, padded with "Z"; a dish's parts list is pairs of hexadecimal digits,
// each naming a cell of the ingredient sheet.
#pragma once

#include <cstdint>
#include <string_view>

namespace mg {

// The tray with nothing on it.
constexpr char32_t kEmptyTray[] = U"ZZZZ";

constexpr bool is_hex_digit(char32_t c) {
    return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'F') || (c >= U'a' && c <= U'f');
}

// The value of a hexadecimal digit (0-9, A-F, a-f). Any other character reads as 0, as
// a number read from text reads where its digits end: every character of a code that is
// not the "Z" padding names an ingredient, and never one outside the table.
constexpr uint8_t hex_value(char32_t c) {
    if (c >= U'0' && c <= U'9') return uint8_t(c - U'0');
    if (c >= U'A' && c <= U'F') return uint8_t(c - U'A' + 10);
    if (c >= U'a' && c <= U'f') return uint8_t(c - U'a' + 10);
    return 0;
}

// Calls f(part) for every pair of digits of a parts list, in order; a last digit
// without its pair names no part.
template <class F>
void for_each_part(std::u32string_view parts, F&& f) {
    for (size_t k = 0; k + 1 < parts.size(); k += 2) f(uint8_t(hex_value(parts[k]) * 16 + hex_value(parts[k + 1])));
}

}  // namespace mg
