/*
 * Runs the operator's commands against a store connection. Each hide or show command looks its
 * target up, writes one line through out, and returns whether it was found. A name is looked up by
 * its key, so any spelling with the same key finds the player. reverify pages through the stored
 * days by sequence number, reads each file, finds the data set by the file's digests, replays the
 * day and counts the outcome.
 */
#include "server/api/operator.h"

#include <map>
#include <memory>

#include "days/fresh.h"
#include "days/replay.h"
#include "days/verify.h"
#include "server/api/names.h"
#include "server/store/store.h"

namespace mg::api {

namespace {

// The player named `name` (by its key), or none.
std::optional<store::Player> named(store::Db& db, std::string_view name) {
    const std::string key = name_key(name);
    // Text that is not valid UTF-8 or holds unassigned code points gives an empty key, which can
    // match no player.
    if (key.empty()) return std::nullopt;
    return store::player_by_name(db, key);
}

}  // namespace

bool hide_day_command(store::Db& db, std::string_view id, std::string_view reason, const Say& out) {
    const bool found = store::hide_day(db, id, reason);
    out(found ? "hidden: day " + std::string(id) : "no such day: " + std::string(id));
    return found;
}

bool unhide_day_command(store::Db& db, std::string_view id, const Say& out) {
    const bool found = store::show_day(db, id);
    out(found ? "shown again: day " + std::string(id) : "no such day: " + std::string(id));
    return found;
}

bool hide_name_command(store::Db& db, std::string_view name, std::string_view reason, const Say& out) {
    const std::optional<store::Player> p = named(db, name);
    // hide_name runs only when the player was found.
    const bool found = p && store::hide_name(db, p->id, reason);
    out(found ? "hidden: the name " + std::string(name) : "no player named " + std::string(name));
    return found;
}

bool unhide_name_command(store::Db& db, std::string_view name, const Say& out) {
    const std::optional<store::Player> p = named(db, name);
    const bool found = p && store::show_name(db, p->id);
    out(found ? "shown again: the name " + std::string(name) : "no player named " + std::string(name));
    return found;
}

ReverifyCount reverify(store::Db& db, const DataSets& sets, const Platform& sys, const Say& out) {
    ReverifyCount count;
    // Keyed by set, so one FreshGame is built for each data set and reused for every day played on
    // it.
    std::map<const DataSet*, std::unique_ptr<FreshGame>> games;
    constexpr int64_t kPage = 200;
    for (int64_t after = 0;;) {
        const std::vector<store::StoredDay> page = store::stored_days(db, after, kPage);
        for (const store::StoredDay& d : page) {
            ++count.days;
            const std::string where = d.id + " on " + d.board + ": ";
            Day day;
            try {
                day = read_day(d.file.bytes);
            } catch (const ReplayError& e) {
                // A file that cannot be read is counted as changed, not as not held.
                ++count.changed;
                out("changed " + where + malformed(e).message());
                continue;
            }
            // The set is chosen by the digests recorded in the day's file, not by the board the
            // store lists.
            const DataSet* set = sets.find(day.files);
            if (!set) {
                ++count.not_held;
                out("not held " + where + "played with files this server does not hold");
                continue;
            }
            std::unique_ptr<FreshGame>& game = games[set];
            if (!game) game = std::make_unique<FreshGame>(set->files, sys);
            const ReplayVerdict v = verify_day(game->fresh(), day, set->digests);
            if (v.kind != ReplayVerdict::Same) {
                ++count.changed;
                out("changed " + where + v.message());
            }
        }
        // A page shorter than kPage is the last one; a full page asks again after its last
        // sequence number, which may return an empty page.
        if (int64_t(page.size()) < kPage) break;
        after = page.back().seq;
    }
    out("reverified " + std::to_string(count.days) + " days: " + std::to_string(count.changed) + " changed, " +
        std::to_string(count.not_held) + " on files this server does not hold");
    return count;
}

}  // namespace mg::api
