#include "shell/files.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "shell/startup_error.h"

namespace mg {

std::filesystem::path file_path(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string path_in(const std::string& dir, const std::string& name) {
    const std::u8string joined = (file_path(dir) / file_path(name)).u8string();
    return std::string(joined.begin(), joined.end());
}

std::string read_file(const std::string& path, const std::string& what) {
    auto fail = [&](const std::string& problem) {
        throw StartupError(StartupError::Fatal, what + " " + path + ": " + problem);
    };
    // A directory opens on Linux and fails at the first read, but on Windows it does not
    // open at all ("permission denied"): it is told apart first, the same on both.
    std::error_code ec;
    if (std::filesystem::is_directory(file_path(path), ec)) fail("cannot read the file (it is a directory)");
    std::ifstream in(file_path(path), std::ios::binary);
    if (!in) fail("cannot open the file (" + std::string(std::strerror(errno)) + ")");
    std::string bytes;
    try {
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::exception& e) {
        fail(std::string("cannot read the file (") + e.what() + ")");
    }
    if (in.bad()) fail("cannot read the file");
    return bytes;
}

}  // namespace mg
