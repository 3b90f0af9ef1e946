// The site's folder, held open, and the one way of opening a file below it: never outside
// it, whatever symbolic links lie on the way.
//
// On Linux 5.6 and later the kernel does the resolving: openat2() with RESOLVE_BENEATH
// refuses any path that leaves the folder at any step (a "..", an absolute symbolic link,
// a relative one that climbs out), with no window between a check and the opening. Where
// openat2 is missing (an older kernel, or a sandbox that filters the call) the real path is
// resolved first and checked to lie in the folder's, then opened without following a link;
// a link swapped in between two steps there could still escape, so the kernel's way is
// taken whenever it answers.
#pragma once

#include <string>

namespace mg::http {

enum class Resolve {
    kKernel,    // openat2 with RESOLVE_BENEATH when the kernel has it, else as kRealPath
    kRealPath,  // realpath() and a check of its prefix (for the tests of that way)
};

class SiteFolder {
public:
    // Opens the folder; throws std::system_error when it cannot.
    explicit SiteFolder(const std::string& path, Resolve resolve = Resolve::kKernel);
    ~SiteFolder();
    SiteFolder(const SiteFolder&) = delete;
    SiteFolder& operator=(const SiteFolder&) = delete;

    // Opens `relative` (as site_path() gives it) for reading: a descriptor, or -1 with errno
    // set when it does not exist or lies outside the folder. It never blocks on a FIFO or
    // a device: the caller looks at what it opened before reading.
    int open(const std::string& relative) const;
    // Whether openat2 does the resolving.
    bool beneath_by_kernel() const { return kernel_; }

private:
    int fd_ = -1;
    std::string real_;  // the folder's real path, for the check without openat2
    bool kernel_ = false;
};

}  // namespace mg::http
