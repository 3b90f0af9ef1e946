// Reading the game's files. Paths are UTF-8 on every system; on Windows, which takes its
// paths in UTF-16, they are converted, so a game directory with a Japanese name works.
#pragma once

#include <filesystem>
#include <string>

namespace mg {

// The path a UTF-8 string names.
std::filesystem::path file_path(const std::string& utf8);

// The UTF-8 path of the file `name` in the directory `dir`, joined with the system's own
// separator, so that messages name it as the system writes it ("" is the current one).
std::string path_in(const std::string& dir, const std::string& name);

// The whole of a file. Throws StartupError naming the path: Missing when there is no such
// file, Unreadable when it cannot be opened or read (a directory in its place among them),
// with the message "<what> <path>: cannot open the file (<reason>)" or "...: cannot read
// the file".
std::string read_file(const std::string& path, const std::string& what);

}  // namespace mg
