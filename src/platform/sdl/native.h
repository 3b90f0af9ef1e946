// What the operating system under the SDL front-end gives the game: its Shift-JIS
// converter and the files of its Japanese faces. Linux asks iconv and fontconfig
// (native_linux.cpp, sjis_iconv.cpp), Windows its code page 932 and its font folder
// (native_windows.cpp, sjis_windows.cpp). The tools, benchmarks and tests start the game
// with these too.
#pragma once

#include <string>
#include <string_view>

#include "shell/platform.h"

namespace mg {

// Shift-JIS (code page 932) to Unicode through the system's converter.
bool decode_sjis(std::string_view bytes, std::u32string& text);

// The directory that holds the running program, where the data file and the sprite
// sheets lie. False when the system cannot tell.
bool program_dir(std::string& dir);

// The Japanese Gothic and Mincho the system has, best first. Throws StartupError when
// it has none.
Platform native_platform();

}  // namespace mg
