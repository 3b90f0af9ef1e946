// The Japanese faces on Windows, looked up in folders the caller names: native_platform()
// asks with Windows' own font folder and the program's directory, the tests with folders
// of their own.
#pragma once

#include <string>

#include "base/platform.h"

namespace mg {

// MS Gothic and MS Mincho, as the game was made with them, from `font_folder`; either one
// missing (Windows outside Japan ships them only as an optional feature), the IPA face
// shipped in fonts/ beside the program in `program_dir`. Throws StartupError naming both
// files when a face is in neither place.
Platform windows_platform(const std::string& font_folder, const std::string& program_dir);

}  // namespace mg
