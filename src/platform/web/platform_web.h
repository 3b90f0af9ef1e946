// What the browser gives the game at start-up: its Shift-JIS decoder and the fonts that
// come with the page.
#pragma once

#include <string>

#include "base/platform.h"

namespace mg {

// The decoder of sjis_web.h and the fonts in `dir`/fonts/ (gothic.ttf, mincho.ttf);
// `dir` empty is the program's current directory.
Platform web_platform(const std::string& dir);

}  // namespace mg
