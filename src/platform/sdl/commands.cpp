#include "platform/sdl/commands.h"

#include "base/files.h"
#include "base/startup_error.h"
#include "driver/digest.h"
#include "driver/headless.h"
#include "driver/player.h"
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
    if (list.days.empty() && list.problem.empty()) {
        std::fprintf(out, "none yet: every day played to its end is kept there.\n");
        return 0;
    }
    std::fputs(days_table(list).c_str(), out);
    return list.problem.empty() ? 0 : 1;
}

Day day_to_play(const std::string& file, const FileDigests& started) {
    OpenedDay opened = open_day(file);
    if (!opened.day)
        throw StartupError(opened.unreadable ? StartupError::ReplayUnreadable : StartupError::ReplayMalformed, file,
                           "replay " + file + ": " + opened.problem);
    if (const auto why = replay_refusal(*opened.day, started))
        throw StartupError(StartupError::ReplayOtherFiles, file, "replay " + file + ": " + *why);
    return std::move(*opened.day);
}

Day day_to_watch(const Options& o, const DaysFolder& folder, const FileDigests& started) {
    if (o.mode != Options::ReplayBest) return day_to_play(o.file, started);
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
        Headless game(read_game_files(dir, sys.decode_sjis, digesting(started)), sys, seed_from_time());
        const Day day = day_to_play(file, started);
        const Verification v = verify_day(*game.f, day, started);
        std::fprintf(out, "%s: %s\n", file.c_str(), v.message.c_str());
        return v.same ? 0 : 1;
    } catch (const StartupError& e) {
        std::fprintf(err, "%s\n", failure_notice(e).log_line.c_str());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(err, "moguriko: replay %s cannot be played: %s\n", file.c_str(), e.what());
        return 2;
    }
}

}  // namespace mg
