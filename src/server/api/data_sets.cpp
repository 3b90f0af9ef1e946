/*
 * Loads data sets and keeps one of each distinct set of files. load_data_set reads the three game
 * files while digesting fills set.digests, then derives the board's id and recorded digests from
 * those digests. DataSets drops any set whose digests equal an earlier one's, so the first given
 * stays first and own() returns it. Every lookup is a linear scan over the kept sets.
 */
#include "server/api/data_sets.h"

#include "days/digest.h"
#include "days/replay.h"
#include "server/api/crypto.h"
#include "shell/datafile.h"

namespace mg::api {

std::string board_id(int rules_version, const FileDigests& d) {
    const std::string text = "moguriko board " + std::to_string(rules_version) + " " + hex_of(d.data) + " " +
                             hex_of(d.people) + " " + hex_of(d.ingredients);
    // Example: the SHA-256 hex of the text is cut to its first 16 digits and prefixed, giving 17
    // characters in all.
    return "b" + sha256_hex(text).substr(0, 16);
}

DataSet load_data_set(const std::string& dir, const Platform& sys, bool is_default) {
    DataSet set;
    set.dir = dir;
    set.files = read_game_files(dir, sys.decode_sjis, digesting(set.digests));
    // The id needs the digests, so it can only be made after read_game_files has filled them.
    set.board.id = board_id(kRulesVersion, set.digests);
    set.board.rules_version = std::to_string(kRulesVersion);
    set.board.data_digest = hex_of(set.digests.data);
    set.board.people_digest = hex_of(set.digests.people);
    set.board.ingredients_digest = hex_of(set.digests.ingredients);
    set.is_default = is_default;
    return set;
}

DataSets::DataSets(std::vector<DataSet> sets) {
    // find runs over the sets kept so far, so a later set with the same three digests is dropped.
    for (DataSet& s : sets)
        if (!find(s.digests)) sets_.push_back(std::move(s));
}

const DataSet* DataSets::find(const FileDigests& files) const {
    for (const DataSet& s : sets_)
        if (s.digests == files) return &s;
    return nullptr;
}

const DataSet* DataSets::by_board(std::string_view board) const {
    for (const DataSet& s : sets_)
        if (s.board.id == board) return &s;
    return nullptr;
}

const char* DataSets::missing_file(const FileDigests& files) const {
    // Pointers to members let one loop compare the same file's digest on the day and on each set.
    const struct {
        Digest FileDigests::*digest;
        const char* name;
    } kinds[] = {{&FileDigests::data, kDataFileName},
                 {&FileDigests::people, kPeopleSheetName},
                 {&FileDigests::ingredients, kIngredientSheetName}};
    for (const auto& k : kinds) {
        bool held = false;
        // held becomes true once any set has this file's digest and stays true for the rest of the
        // sets.
        for (const DataSet& s : sets_) held = held || s.digests.*k.digest == files.*k.digest;
        if (!held) return k.name;
    }
    // Reached only when every file is held by some set: for example data held by one set and
    // people by another, so the first file differing from own() is named.
    for (const auto& k : kinds)
        if (own().digests.*k.digest != files.*k.digest) return k.name;
    // Every file matches own() here, so the data file is named.
    return kDataFileName;
}

}  // namespace mg::api
