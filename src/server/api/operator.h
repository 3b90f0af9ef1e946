// The operator's commands, run by the server's program against the same database as the
// server (at once with it: every change is one statement): hiding and showing a day or a
// player's name, and replaying every stored day with this build.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/platform.h"
#include "server/api/data_sets.h"
#include "server/store/db.h"

namespace mg::api {

// Each writes one line saying what it did to `out` and returns whether it found what it was
// asked about.
using Say = std::function<void(const std::string& line)>;
bool hide_day_command(store::Db& db, std::string_view id, std::string_view reason, const Say& out);
bool unhide_day_command(store::Db& db, std::string_view id, const Say& out);
bool hide_name_command(store::Db& db, std::string_view name, std::string_view reason, const Say& out);
bool unhide_name_command(store::Db& db, std::string_view name, const Say& out);

struct ReverifyCount {
    int64_t days = 0;      // stored days looked at
    int64_t changed = 0;   // whose outcome is not what their file records (listed)
    int64_t not_held = 0;  // played with files this server does not hold (listed apart)
};

// Replays every stored day (withdrawn and hidden ones too) on this build, and writes a line
// for each whose file no longer plays to the outcome it records ("changed ID on BOARD: ..."),
// for each it cannot replay ("not held ID on BOARD: ..."), and one line of totals.
ReverifyCount reverify(store::Db& db, const DataSets& sets, const Platform& sys, const Say& out);

}  // namespace mg::api
