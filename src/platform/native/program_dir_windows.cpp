// The program's own directory on Windows: the module file of the running executable, in
// UTF-16, so that a folder with a Japanese name is found whatever the user's code page.
#include <windows.h>

#include <filesystem>
#include <string>

#include "platform/native/native.h"

namespace mg {

bool program_dir(std::string& dir) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (n == 0) return false;
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);  // cut short: a longer path than MAX_PATH
    }
    const std::u8string parent = std::filesystem::path(path).parent_path().u8string();
    if (parent.empty()) return false;
    dir.assign(parent.begin(), parent.end());
    return true;
}

}  // namespace mg
