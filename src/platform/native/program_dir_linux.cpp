// The program's own directory on Linux: the link /proc/self/exe names the running
// executable, wherever it was started from.
#include <filesystem>
#include <system_error>

#include "platform/native/native.h"

namespace mg {

bool program_dir(std::string& dir) {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || !exe.has_parent_path()) return false;
    dir = exe.parent_path().string();
    return true;
}

}  // namespace mg
