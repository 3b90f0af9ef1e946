#include "server/http/site_folder.h"

#include <fcntl.h>
#include <limits.h>
#include <linux/openat2.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <system_error>

namespace mg::http {

namespace {

// Opened to read, never as the process's terminal, without waiting on a FIFO's writer.
constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

// glibc 2.36 has no wrapper for openat2.
int openat2_beneath(int dir, const char* path) {
    struct open_how how {};
    how.flags = kFlags;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    return int(::syscall(SYS_openat2, dir, path, &how, sizeof how));
}

}  // namespace

SiteFolder::SiteFolder(const std::string& path, Resolve resolve) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "the site's folder " + path);
    std::unique_ptr<char, decltype(&::free)> real(::realpath(path.c_str(), nullptr), &::free);
    if (!real) {
        const int err = errno;
        ::close(fd_);
        throw std::system_error(err, std::generic_category(), "the site's folder " + path);
    }
    real_ = real.get();
    if (resolve == Resolve::kKernel) {
        // ENOSYS: a kernel before 5.6; EPERM: a sandbox's filter that refuses the call.
        const int probe = openat2_beneath(fd_, ".");
        kernel_ = probe >= 0;
        if (probe >= 0) ::close(probe);
    }
}

SiteFolder::~SiteFolder() { ::close(fd_); }

int SiteFolder::open(const std::string& relative) const {
    if (relative.empty() || relative[0] == '/') {
        errno = ENOENT;
        return -1;
    }
    if (kernel_) {
        int fd = -1;
        // EAGAIN: a rename elsewhere in the folder raced the lookup; tried again a few times.
        for (int i = 0; i < 8 && (fd = openat2_beneath(fd_, relative.c_str())) < 0 && errno == EAGAIN; ++i) {}
        return fd;
    }
    const std::string joined = real_ + "/" + relative;
    std::unique_ptr<char, decltype(&::free)> real(::realpath(joined.c_str(), nullptr), &::free);
    if (!real) return -1;
    const std::string_view r = real.get();
    if (r.size() <= real_.size() || r.substr(0, real_.size()) != real_ ||
        (real_ != "/" && r[real_.size()] != '/')) {
        errno = EXDEV;
        return -1;
    }
    return ::open(real.get(), kFlags | O_NOFOLLOW);
}

}  // namespace mg::http
