// What the browser gives the game at start-up: its Shift-JIS decoder and the fonts that
// come with the page.
#pragma once

#include <string>

#include "base/platform.h"

namespace mg {

// The Gothic's two files beside the page: the whole face, and the first face the page
// starts on while the whole one loads (the game's own texts and the shipped data file's).
constexpr char kWholeGothic[] = "fonts/gothic.ttf";
constexpr char kFirstGothic[] = "fonts/gothic-first.ttf";

// The decoder of sjis_web.h and the fonts in `dir`/fonts/ (the whole Gothic, mincho.ttf);
// `dir` empty is the program's current directory.
Platform web_platform(const std::string& dir);

}  // namespace mg
