// Start-up in two steps: reading the game's files from its directory, and starting the
// game object from what was read (Form1::start). The window's load event does both; the
// tests start the game from data and sheets of their own through the very same start.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/platform.h"
#include "screen/sheet.h"
#include "shell/datafile.h"

namespace mg {

// What start-up reads: the data file's tables and the two sprite sheets.
struct GameFiles {
    GameData data;
    std::array<Sheet, 2> sheets;             // PicGrp: 0 the people, 1 the ingredients
    std::array<std::string, 2> sheet_names;  // the sheets' files, as messages name them
};

// Told of each file start-up reads, by the file's own name (kDataFileName,
// kPeopleSheetName, kIngredientSheetName), with its bytes as read: whoever must know what
// the game started from (the digests a kept day carries) sees the very bytes it runs on.
using FileSeen = std::function<void(std::string_view name, std::string_view bytes)>;

// Reads the data file (decoded with `decode`) and the two sprite sheets from `dir`, each
// file once, showing its bytes to `seen` when given. Throws StartupError.
GameFiles read_game_files(const std::string& dir, SjisDecoder decode, const FileSeen& seen = nullptr);

// A seed for the random numbers from the time of day, as the window's load event takes.
uint64_t seed_from_time();

}  // namespace mg
