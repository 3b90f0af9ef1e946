/*
 * Keeps, reads and lists the days on the desktop, and leaves the system calls to store_system.
 * keep_text makes the folder, has write_temporary put the text in a flushed temporary file, then
 * offers name_file the names of day_file_name's numbers 1 to kMaxSameSecond until one is free, and
 * removes the temporary file when none is. open_day reads a file no larger than a replay may be
 * and hands it to read_day. list_days opens every replay file of the folder, sorts them by name
 * and marks the best net profit, and days_table lays that list out as text. Each function catches
 * what its calls throw and turns it into one line.
 */
#include "platform/native/days_store.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "base/files.h"
#include "days/recorder.h"
#include "days/replay.h"
#include "screens/verdict.h"
#include "shell/form1.h"

namespace mg {

namespace {

constexpr int kMaxSameSecond = 1000;  // files of one second before giving up

// u8string gives the path's UTF-8 bytes on every system; they are copied into a plain string for
// the list and its messages.
std::string utf8_path(const std::filesystem::path& p) {
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

// A string shorter than `end` is false at once, so compare never starts before the string's first
// byte.
bool ends_with(const std::string& s, std::string_view end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// A file of the folder, read whole unless it is larger than a replay may be.
std::optional<std::string> read_bounded(const std::filesystem::path& p, std::string& problem) {
    std::error_code ec;
    // The error_code form does not throw, and a missing file is told apart first, whatever ec
    // holds, so it gets its own plain line.
    const auto status = std::filesystem::status(p, ec);
    if (status.type() == std::filesystem::file_type::not_found) {
        problem = "there is no such file";
        return std::nullopt;
    }
    if (ec) {
        problem = "cannot be read (" + ec.message() + ")";
        return std::nullopt;
    }
    if (status.type() != std::filesystem::file_type::regular) {
        problem = "not a file";
        return std::nullopt;
    }
    std::ifstream in(p, std::ios::binary);
    if (!in) {
        problem = "cannot be opened";
        return std::nullopt;
    }
    // One byte more than kMaxReplayBytes is asked for: a file larger than a replay may be comes
    // back with that extra byte, which shows it is too large, and nothing past it is ever read.
    std::string bytes(kMaxReplayBytes + 1, '\0');
    in.read(bytes.data(), std::streamsize(bytes.size()));
    // Reaching the end before the buffer is full sets eof and fail but not bad, so only a real
    // read error stops here; gcount then trims the text to the bytes read.
    if (in.bad()) {
        problem = "cannot be read";
        return std::nullopt;
    }
    bytes.resize(size_t(in.gcount()));
    return bytes;
}

}  // namespace

DaysFolder days_folder() {
    try {
        return store_system::folder_from_environment();
    } catch (const std::exception& e) {
        // An empty path with its reason: keep_text and DayKeeper refuse to write on it instead of
        // throwing.
        return {"", std::string("no days folder: ") + e.what()};
    }
}

Stamp local_now(const LocalClock& local, std::string& problem) {
    try {
        return local();
    } catch (const std::exception& e) {
        problem = std::string("The local time is not known (") + e.what() + "): days are stamped with the time in UTC.";
        // A clock that throws still gives a stamp, the time in UTC, and the one line in `problem`
        // that the caller may say.
        return utc_now();
    }
}

Kept keep_text(const std::string& folder, const Stamp& played, const std::string& text) {
    const std::string fail = "The day was not kept in " + folder + ": ";
    try {
        if (folder.empty()) return {"", "The day was not kept: there is no days folder."};
        std::error_code ec;
        // The error_code form returns a line instead of throwing; a folder that exists already is
        // no error.
        std::filesystem::create_directories(file_path(folder), ec);
        if (ec) return {"", fail + "the folder cannot be made (" + ec.message() + ")."};
        const Kept temp = store_system::write_temporary(folder, text);
        if (!temp.ok()) return {"", fail + temp.problem + "."};
        // The first free name of the day's second: another game may be keeping a day of
        // the same second at this moment, and neither replaces the other's.
        std::string problem = "every name of its second is taken";
        // Taken moves on to the next number, and Failed stops at once with name_file's problem.
        // When all kMaxSameSecond names are taken, the line set above is the one returned.
        for (int n = 1; n <= kMaxSameSecond; ++n) {
            const std::string path = path_in(folder, day_file_name(played, n));
            const store_system::Naming named = store_system::name_file(temp.path, path, problem);
            if (named == store_system::Naming::Done) return {path, ""};
            if (named == store_system::Naming::Failed) break;
        }
        // Reached only when no name was given, so the temporary file does not stay behind in the
        // folder.
        store_system::remove_temporary(temp.path);
        return {"", fail + problem + "."};
    } catch (const std::exception& e) {
        return {"", fail + e.what() + "."};
    }
}

OpenedDay open_day(const std::string& path) {
    OpenedDay o;
    try {
        std::string problem;
        const auto bytes = read_bounded(file_path(path), problem);
        if (!bytes) {
            o.why = unreadable(problem);
            return o;
        }
        o.day = read_day(*bytes);
    } catch (const ReplayError& e) {
        o.why = malformed(e);
    } catch (const std::exception& e) {
        o.why = unreadable(std::string("cannot be read (") + e.what() + ")");
    }
    return o;
}

DaysList list_days(const std::string& folder) {
    DaysList list;
    try {
        std::error_code ec;
        const std::filesystem::path dir = file_path(folder);
        // A folder not yet made is no problem: an empty list with an empty problem, as before the
        // first day is kept.
        if (!std::filesystem::exists(dir, ec)) return list;
        std::filesystem::directory_iterator it(dir, ec);
        if (ec) {
            list.problem = "The days folder " + folder + " cannot be read (" + ec.message() + ").";
            return list;
        }
        // increment(ec) ends the loop with ec set instead of throwing, so the days read before the
        // failing step stay in the list.
        for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
            if (ec) break;
            const std::string name = utf8_path(it->path().filename());
            // Names that start with a dot are skipped, and with them the temporary files both
            // systems' write_temporary makes.
            if (!ends_with(name, kReplayExtension) || name.front() == '.') continue;
            OpenedDay opened = open_day(utf8_path(it->path()));
            std::string problem;
            if (!opened.day) problem = opened.why.problem();
            list.days.push_back({name, std::move(opened.day), std::move(problem)});
        }
        if (ec) list.problem = "The days folder " + folder + " could not be read to its end (" + ec.message() + ").";
        std::sort(list.days.begin(), list.days.end(),
                  [](const KeptDay& a, const KeptDay& b) { return a.file < b.file; });
        KeptDay* best = nullptr;
        // The strict > keeps the first of equal nets, the earliest name after the sort: nets 5, 9,
        // 9 mark the first 9. A day that cannot be read is never best.
        for (KeptDay& k : list.days)
            if (k.day && (!best || k.day->outcome.net > best->day->outcome.net)) best = &k;
        if (best) best->best = true;
    } catch (const std::exception& e) {
        list.problem = "The days folder " + folder + " cannot be read (" + e.what() + ").";
    }
    return list;
}

std::string days_table(const DaysList& list) {
    std::string out;
    char buf[96];
    std::snprintf(buf, sizeof buf, "  %-25s %9s %6s %9s  ", "played", "takings", "waste", "net");
    out += std::string(buf) + "verdict / file\n";
    for (const KeptDay& k : list.days) {
        if (!k.day) {
            out += "  (cannot be read: " + k.problem + ")  " + k.file + "\n";
            continue;
        }
        const Stamp& p = k.day->played;
        const DayOutcome& o = k.day->outcome;
        // waste is cast to int to match its %d, and '*' marks the best day's line.
        std::snprintf(buf, sizeof buf, "%c %-25s %9d %6d %9d  ", k.best ? '*' : ' ', stamp_text(p).c_str(), o.takings, int(o.waste),
                      o.net);
        // An abandoned day gets the verdict of kPhaseAbandoned, any other that of kPhaseClosing.
        const Verdict v = day_verdict(o.abandoned ? kPhaseAbandoned : kPhaseClosing, o.takings, o.net);
        out += std::string(buf) + utf8(v.first) + utf8(v.second) + "  " + k.file + "\n";
    }
    if (!list.problem.empty()) out += list.problem + "\n";
    return out;
}

}  // namespace mg
