/*
 * Carries out the modes that run without the game's window: listing the kept days, verifying one
 * replay on a headless game, and choosing the replay to watch. Every replay goes through
 * opened_to_play, which opens the file and then refuses a day recorded against other game files
 * than the digests in `started`. day_to_play turns that refusal into a StartupError, while
 * verify_command turns it into a verdict and an exit status. `started` has to be filled, by
 * reading the game files, before any day is checked against it.
 */
#include "platform/sdl/commands.h"

#include "base/files.h"
#include "base/startup_error.h"
#include "days/digest.h"
#include "days/verify.h"
#include "driver/headless.h"
#include "platform/native/native.h"
#include "shell/startup_failure.h"

namespace mg {

int days_command(const DaysFolder& folder, std::FILE* out, std::FILE* err) {
    if (folder.path.empty()) {
        std::fprintf(err, "moguriko: %s\n", folder.problem.c_str());
        return 1;
    }
    const DaysList list = list_days(folder.path);
    std::fprintf(out, "Days kept in %s:\n", folder.path.c_str());
    // A list that has a problem skips this branch even when it has no days: it is printed as a
    // table and gives status 1.
    if (list.days.empty() && list.problem.empty()) {
        std::fprintf(out, "none yet: every day played to its end is kept there.\n");
        return 0;
    }
    std::fputs(days_table(list).c_str(), out);
    return list.problem.empty() ? 0 : 1;
}

namespace {

// The day in `file` when it can be played on a game started from files whose digests are
// `started`, else the verdict that refuses it.
OpenedDay opened_to_play(const std::string& file, const FileDigests& started) {
    OpenedDay opened = open_day(file);
    if (opened.day) {
        // A day that opened can still be refused here; the refusal replaces it, so a returned
        // OpenedDay holds either a day or a reason, never both.
        if (std::optional<ReplayVerdict> why = refusal_for_files(*opened.day, started)) {
            opened.why = std::move(*why);
            opened.day.reset();
        }
    }
    return opened;
}

}  // namespace

Day day_to_play(const std::string& file, const FileDigests& started) {
    OpenedDay opened = opened_to_play(file, started);
    if (opened.day) return std::move(*opened.day);
    const ReplayVerdict& v = opened.why;
    // An unreadable file gives ReplayUnreadable, a day refused for other game files gives
    // ReplayOtherFiles, and any other refusal gives ReplayMalformed.
    const StartupError::Kind kind = v.kind == ReplayVerdict::Unreadable ? StartupError::ReplayUnreadable
                                    : v.reason == ReplayVerdict::OtherFile ? StartupError::ReplayOtherFiles
                                                                           : StartupError::ReplayMalformed;
    // A refusal for other files is given in the verdict's full message; any other refusal gives
    // only its problem.
    throw StartupError(kind, file, "replay " + file + ": " + (v.reason == ReplayVerdict::OtherFile ? v.message() : v.problem()));
}

Day day_to_watch(const Options& o, const DaysFolder& folder, const FileDigests& started) {
    // Only --replay-best searches the folder; every other mode plays the file named by o.file.
    if (o.mode != Options::ReplayBest) return day_to_play(o.file, started);
    // The first kept day marked best is played. An unknown folder, or one with no best day, falls
    // through to NoKeptDay, which carries the folder's own problem when no folder is known.
    if (!folder.path.empty())
        for (const KeptDay& k : list_days(folder.path).days)
            if (k.best) return day_to_play(path_in(folder.path, k.file), started);
    throw StartupError(StartupError::NoKeptDay, folder.path,
                       folder.path.empty() ? folder.problem : "no day has been kept in " + folder.path);
}

int verify_command(const std::string& file, std::FILE* out, std::FILE* err) {
    try {
        std::string dir;
        if (!program_dir(dir)) throw StartupError(StartupError::NoProgramDir, "", "cannot find the game's own directory");
        const Platform sys = native_platform();
        FileDigests started;
        // The game files are read through digesting(started) before opened_to_play runs, because
        // that call compares the day against `started`.
        Headless game(read_game_files(dir, sys.decode_sjis, digesting(started)), sys, seed_from_time());
        const OpenedDay opened = opened_to_play(file, started);
        // A day that was refused or unreadable is never played; its refusal becomes the verdict.
        const ReplayVerdict v = opened.day ? verify_day(*game.f, *opened.day, started) : opened.why;
        // Verdicts up to Differs come from a day that was played, and they go to `out`; refusals
        // and anything worse go to `err`.
        std::fprintf(v.kind <= ReplayVerdict::Differs ? out : err, "%s: %s\n", file.c_str(), v.message().c_str());
        return exit_status(v);
    } catch (const StartupError& e) {
        // The game itself cannot start beside the day: no verdict on the day.
        std::fprintf(err, "%s\n", failure_notice(e).log_line.c_str());
        return exit_status(no_game(e.what()));
    } catch (const std::exception& e) {
        // Any other exception is also reported as no game, but after the file's name rather than
        // as a failure notice.
        const ReplayVerdict v = no_game(e.what());
        std::fprintf(err, "%s: %s\n", file.c_str(), v.message().c_str());
        return exit_status(v);
    }
}

}  // namespace mg
