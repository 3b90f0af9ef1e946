// Digests of the files a game starts with, to tell whether a replay was played with the
// same data file and sprite sheets: XXH3's 128 bits, written as xxh128sum writes them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "days/day.h"
#include "shell/startup.h"

namespace mg {

Digest digest_of(std::string_view bytes);

// The 32 lower-case hex digits of a digest, and back (nullopt for anything else).
std::string hex_of(const Digest& d);
std::optional<Digest> digest_from_hex(std::string_view hex);

// What start-up shows the bytes it reads (read_game_files, Form_Load): it keeps their
// digests in `out`, which must outlive it, so that a game's days name the very files it
// started from, read once.
FileSeen digesting(FileDigests& out);

// The digests of the data file and the two sheets in `dir`, read apart from a start.
// Throws StartupError, naming the file, when one cannot be read.
FileDigests digests_in(const std::string& dir);

}  // namespace mg
