// The game's texts are UTF-32 strings: one element a character, as the screens lay them
// out on fixed cells. These format numbers the way the screens print them and convert
// to and from UTF-8, for messages and the system's interfaces.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mg {

// splus: Y without its leading blanks, filled on the left with the first character of
// X to the width Z and cut to its last Z characters.
std::u32string splus(std::u32string_view X, std::u32string_view Y, int32_t Z);
// The decimal text of a number with a leading blank when it is not negative (" 500",
// "-10"), as the game formats numbers for splus.
std::u32string str(int32_t n);
// The decimal text of a number without any blank ("500", "-10").
std::u32string dec(int32_t n);
// ASCII/UTF-8 text to a game text.
std::u32string u32(std::string_view utf8);
// A game text to UTF-8.
std::string utf8(std::u32string_view text);

}  // namespace mg
