// The days folder and the whole-or-nothing write on Linux (and other POSIX systems).
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/native/days_store.h"

namespace mg::store_system {

namespace {

std::string reason(int err) { return std::strerror(err); }

bool absolute(const char* p) { return p && p[0] == '/'; }

// Writes all of `bytes` to `fd` and flushes them to the disk.
bool write_all(int fd, const std::string& bytes, std::string& problem) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            problem = "the file cannot be written (" + reason(errno) + ")";
            return false;
        }
        done += size_t(n);
    }
    if (::fsync(fd) != 0) {
        problem = "the file cannot be flushed to the disk (" + reason(errno) + ")";
        return false;
    }
    return true;
}

// Renames `from` to `to` unless `to` exists. Returns 0, or the error (EEXIST when taken).
int rename_new(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
    // A file system that cannot rename without replacing: a hard link is made only under
    // a free name, and the temporary name is then removed.
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    ::unlink(from.c_str());
    return 0;
}

}  // namespace

DaysFolder folder_from_environment() {
    const char* data = ::getenv("XDG_DATA_HOME");
    if (absolute(data)) return {std::string(data) + "/moguriko/days", ""};
    const char* home = ::getenv("HOME");
    if (absolute(home)) return {std::string(home) + "/.local/share/moguriko/days", ""};
    return {"", "There is no days folder: neither XDG_DATA_HOME nor HOME names a folder."};
}

Kept write_new_file(const std::string& folder, const std::string& bytes,
                    const std::function<std::string(int n)>& name) {
    std::string temp = folder + "/.mgday-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return {"", "no file can be made in the folder (" + reason(errno) + ")"};
    std::string problem;
    const bool written = write_all(fd, bytes, problem);
    if (::close(fd) != 0 && written) problem = "the file cannot be written (" + reason(errno) + ")";
    if (!problem.empty()) {
        ::unlink(temp.c_str());
        return {"", problem};
    }
    for (int n = 1;; ++n) {
        const std::string file = name(n);
        if (file.empty()) {
            problem = "every name of its second is taken";
            break;
        }
        const std::string path = folder + "/" + file;
        const int err = rename_new(temp, path);
        if (err == EEXIST) continue;
        if (err != 0) {
            problem = "the file cannot be given its name (" + reason(err) + ")";
            break;
        }
        // The new name itself is made lasting by flushing the folder.
        const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
        return {path, ""};
    }
    ::unlink(temp.c_str());
    return {"", problem};
}

}  // namespace mg::store_system
