// What the operating system gives the game besides a window: its Shift-JIS converter,
// the files of its Japanese faces and the program's own directory. Linux asks iconv,
// fontconfig and /proc (sjis_linux.cpp, native_linux.cpp, program_dir_linux.cpp), Windows
// its code page 932, its font folder and the module's file name (sjis_windows.cpp,
// native_windows.cpp, program_dir_windows.cpp). The desktop front-end starts the game with
// these, and so do the tools, the benchmarks and the tests, which need no window.
#pragma once

#include <string>
#include <string_view>

#include "base/platform.h"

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
