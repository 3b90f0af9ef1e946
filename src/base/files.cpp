#include "base/files.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "base/startup_error.h"

namespace mg {

std::filesystem::path file_path(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string path_in(const std::string& dir, const std::string& name) {
    const std::u8string joined = (file_path(dir) / file_path(name)).u8string();
    return std::string(joined.begin(), joined.end());
}

std::string read_file(const std::string& path, const std::string& what) {
    auto fail = [&](StartupError::Kind kind, const std::string& problem) {
        throw StartupError(kind, path, what + " " + path + ": " + problem);
    };
    // A directory opens on Linux and fails at the first read, but on Windows it does not
    // open at all ("permission denied"): it is told apart first, the same on both.
    std::error_code ec;
    if (std::filesystem::is_directory(file_path(path), ec))
        fail(StartupError::Unreadable, "cannot read the file (it is a directory)");
    std::ifstream in(file_path(path), std::ios::binary);
    if (!in) {
        const std::string reason = std::strerror(errno);
        const bool there = std::filesystem::exists(file_path(path), ec) || ec;
        fail(there ? StartupError::Unreadable : StartupError::Missing, "cannot open the file (" + reason + ")");
    }
    std::string bytes;
    try {
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::exception& e) {
        fail(StartupError::Unreadable, std::string("cannot read the file (") + e.what() + ")");
    }
    if (in.bad()) fail(StartupError::Unreadable, "cannot read the file");
    return bytes;
}

}  // namespace mg
