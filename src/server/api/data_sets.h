// The data sets the server replays days with, and the boards they make. A data set is a
// folder holding the data file and the two sprite sheets: the server's own (beside the
// program, or --data) and any an operator adds (--data-set). Each is read once at start-up;
// its board is named by the rules version and the three files' digests, so that days played
// with other files or under other rules never share a table.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/platform.h"
#include "days/day.h"
#include "server/store/boards.h"
#include "shell/startup.h"

namespace mg::api {

struct DataSet {
    std::string dir;
    GameFiles files;
    FileDigests digests;
    store::Board board;  // first_seen is the store's
    bool is_default = false;
};

// "b" and the first 16 hex digits of SHA-256 over "moguriko board RULES DATA PEOPLE
// INGREDIENTS" (the digests in hex): short enough for a link, and a board of other files or
// rules is another id.
std::string board_id(int rules_version, const FileDigests& digests);

// Reads the data set in `dir`. Throws StartupError naming the file that cannot be read.
DataSet load_data_set(const std::string& dir, const Platform& sys, bool is_default);

class DataSets {
public:
    // The first is the server's own (the default board); two sets of the same files are one.
    explicit DataSets(std::vector<DataSet> sets);

    const std::vector<DataSet>& all() const { return sets_; }
    const DataSet& own() const { return sets_.front(); }
    // The set of these files, or none.
    const DataSet* find(const FileDigests& files) const;
    const DataSet* by_board(std::string_view board) const;
    // The first of the day's files (data file, people sheet, ingredient sheet) that no set
    // held here has, or, when each is held by some set but not together, the first that
    // differs from the server's own: the file a player is told the server does not hold.
    const char* missing_file(const FileDigests& files) const;

private:
    std::vector<DataSet> sets_;
};

}  // namespace mg::api
