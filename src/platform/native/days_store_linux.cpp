// The days folder and the whole-or-nothing write on Linux (and other POSIX systems).
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/native/days_store.h"

namespace mg::store_system {

namespace {

std::string reason(int err) { return std::strerror(err); }

// Only a value that starts with '/' counts, so an unset or relative variable is passed over.
bool absolute(const char* p) { return p && p[0] == '/'; }

// Writes all of `bytes` to `fd` and flushes them to the disk.
bool write_all(int fd, const std::string& bytes, std::string& problem) {
    size_t done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than asked, so the loop goes on from `done` until all are
        // written; EINTR means it was interrupted before writing, and it is tried again.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            problem = "the file cannot be written (" + reason(errno) + ")";
            return false;
        }
        done += size_t(n);
    }
    // The bytes are flushed before the file is given its name, so a name never points at a day
    // still held in memory.
    if (::fsync(fd) != 0) {
        problem = "the file cannot be flushed to the disk (" + reason(errno) + ")";
        return false;
    }
    return true;
}

}  // namespace

DaysFolder folder_from_environment() {
    const char* data = ::getenv("XDG_DATA_HOME");
    if (absolute(data)) return {std::string(data) + "/moguriko/days", ""};
    const char* home = ::getenv("HOME");
    if (absolute(home)) return {std::string(home) + "/.local/share/moguriko/days", ""};
    return {"", "There is no days folder: neither XDG_DATA_HOME nor HOME names a folder."};
}

Stamp local_time() {
    const time_t now = ::time(nullptr);
    struct tm t {};
    // This throw is what local_now turns into the time in UTC with a line for the player.
    if (::localtime_r(&now, &t) == nullptr) throw std::runtime_error("no local time");
    Stamp s;
    s.year = int16_t(t.tm_year + 1900);
    s.month = uint8_t(t.tm_mon + 1);
    s.day = uint8_t(t.tm_mday);
    s.hour = uint8_t(t.tm_hour);
    s.minute = uint8_t(t.tm_min);
    s.second = uint8_t(t.tm_sec);
    // tm_gmtoff is seconds east of UTC; the stamp keeps minutes, so 32400 becomes 540.
    s.utc_offset = int16_t(t.tm_gmtoff / 60);
    return s;
}

Kept write_temporary(const std::string& folder, const std::string& bytes) {
    std::string temp = folder + "/.mgday-XXXXXX";
    // mkostemp fills in the six Xs itself and creates the file only where none is; O_CLOEXEC keeps
    // the descriptor out of any program started later.
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return {"", "no file can be made in the folder (" + reason(errno) + ")"};
    std::string problem;
    const bool written = write_all(fd, bytes, problem);
    // A close error counts only when the writing went well, so the first problem is the one kept,
    // and any problem removes the partial file.
    if (::close(fd) != 0 && written) problem = "the file cannot be written (" + reason(errno) + ")";
    if (!problem.empty()) {
        ::unlink(temp.c_str());
        return {"", problem};
    }
    return {temp, ""};
}

Naming name_file(const std::string& temporary, const std::string& path, std::string& problem) {
    int err = 0;
    // RENAME_NOREPLACE fails with EEXIST instead of replacing a day already there.
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0) {
        err = errno;
        // A file system that cannot rename without replacing: a hard link is made only
        // under a free name, and the temporary name is then removed.
        if (err == EINVAL || err == ENOSYS || err == ENOTSUP) {
            // link also fails with EEXIST on a taken name, which gives Taken and leaves the
            // temporary file for the next number.
            err = ::link(temporary.c_str(), path.c_str()) == 0 ? 0 : errno;
            if (err == 0) ::unlink(temporary.c_str());
        }
    }
    if (err == EEXIST) return Naming::Taken;
    if (err != 0) {
        problem = "the file cannot be given its name (" + reason(err) + ")";
        return Naming::Failed;
    }
    // The new name itself is made lasting by flushing the folder.
    const std::string folder = path.substr(0, path.rfind('/'));
    // The folder is the path up to its last '/'. A failure to flush it is not reported, since the
    // file has its name by then.
    const int dir = ::open(folder.empty() ? "/" : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return Naming::Done;
}

void remove_temporary(const std::string& temporary) { ::unlink(temporary.c_str()); }

}  // namespace mg::store_system
