// What Windows gives the game: the faces of its font folder, else those shipped with the
// game (native_windows.h), and code page 932 (sjis_windows.cpp).
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "base/files.h"
#include "base/startup_error.h"
#include "platform/native/native.h"
#include "platform/native/native_windows.h"

namespace mg {

namespace {

namespace fs = std::filesystem;

struct FaceFiles {
    const char* what;
    const char* system_file;  // in the font folder
    int index;                // the face in that collection
    const char* shipped_file; // in fonts/ beside the program
};

// MS Gothic and MS Mincho are the first faces of their collections; the others are the
// proportional and the UI variants, which the game never used.
constexpr FaceFiles kGothic{"Gothic", "msgothic.ttc", 0, "ipag.ttf"};
constexpr FaceFiles kMincho{"Mincho", "msmincho.ttc", 0, "ipam.ttf"};

bool is_file(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(file_path(path), ec);
}

FontFile find_face(const FaceFiles& f, const std::string& font_folder, const std::string& program_dir) {
    const std::string system = path_in(font_folder, f.system_file);
    if (!font_folder.empty() && is_file(system)) return FontFile{system, f.index, {}};
    const std::string shipped = path_in(path_in(program_dir, "fonts"), f.shipped_file);
    if (is_file(shipped)) return FontFile{shipped, 0, {}};
    throw StartupError(StartupError::NoFont, shipped,
                       std::string("no Japanese ") + f.what + " font: neither " + system + " nor " + shipped + " is there");
}

// The Fonts folder (normally C:\Windows\Fonts), or "" when Windows cannot tell.
std::string font_folder() {
    PWSTR wide = nullptr;
    std::string folder;
    if (SHGetKnownFolderPath(FOLDERID_Fonts, 0, nullptr, &wide) == S_OK) {
        const std::u8string s = fs::path(wide).u8string();
        folder.assign(s.begin(), s.end());
    }
    CoTaskMemFree(wide);
    return folder;
}

}  // namespace

Platform windows_platform(const std::string& font_folder, const std::string& program_dir) {
    Platform p;
    p.decode_sjis = decode_sjis;
    p.gothic = find_face(kGothic, font_folder, program_dir);
    p.mincho = find_face(kMincho, font_folder, program_dir);
    return p;
}

Platform native_platform() {
    std::string own;
    program_dir(own);
    return windows_platform(font_folder(), own);
}

}  // namespace mg
