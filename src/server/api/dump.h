// A board's archive in pieces: a tar (POSIX ustar, written by libarchive) of the files of the
// board's days that are neither withdrawn nor hidden, in the order they were accepted, each
// named ID.mgday, byte for byte as sent. One piece holds a bounded number of days and bytes;
// its answer names the next piece, so an archive of any size is fetched piece by piece and
// no request costs more than one piece.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "server/store/days.h"

namespace mg::api {

// The tar of `days`, their files named ID.mgday with the time `mtime` (seconds since 1970).
// Throws std::runtime_error when libarchive fails.
std::string tar_of(const std::vector<store::StoredDay>& days, int64_t mtime);

}  // namespace mg::api
