// The days folder on Linux: where the environment puts it, a folder the player may not
// write to, and a writer killed at every step of its write.
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>

#include "days/recorder.h"
#include "days/replay.h"
#include "platform/native/days_store.h"
#include "support/support.h"

namespace mg::test {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the scope (nullopt: unset), then puts it back.
class EnvVar {
public:
    EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~EnvVar() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DaysStoreLinux, TheFolderFollowsXdgDataHomeThenHome) {
    const struct {
        std::optional<std::string> xdg, home;
        const char* path;
    } cases[] = {
        {"/data/p", "/home/p", "/data/p/moguriko/days"},
        {std::nullopt, "/home/p", "/home/p/.local/share/moguriko/days"},
        {"relative/data", "/home/p", "/home/p/.local/share/moguriko/days"},  // not absolute: ignored
        {"", "/home/p", "/home/p/.local/share/moguriko/days"},
        {std::nullopt, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        EnvVar xdg("XDG_DATA_HOME", c.xdg), home("HOME", c.home);
        const DaysFolder f = days_folder();
        EXPECT_EQ(f.path, c.path);
        EXPECT_EQ(f.problem.empty(), f.path[0] != '\0') << f.problem;
    }
}

TEST(DaysStoreLinux, LocalTimeHasTheZonesOffset) {
    const struct {
        const char* tz;
        int16_t offset;
    } cases[] = {{"JST-9", 9 * 60}, {"UTC0", 0}, {"<-0330>3:30", -(3 * 60 + 30)}};
    for (const auto& c : cases) {
        EnvVar tz("TZ", c.tz);
        ::tzset();
        std::string problem;
        const Stamp local = local_now(store_system::local_time, problem), utc = utc_now();
        EXPECT_EQ(problem, "") << c.tz;
        EXPECT_EQ(local.utc_offset, c.offset) << c.tz;
        // The same moment: local time less the offset is UTC (to the minute, so that a
        // second turning between the two calls does not matter).
        const int minutes = (local.hour * 60 + local.minute - local.utc_offset + 24 * 60) % (24 * 60);
        EXPECT_LE(std::abs(minutes - (utc.hour * 60 + utc.minute)) % (24 * 60 - 1), 1) << c.tz;
    }
    ::tzset();
}

TEST(DaysStoreLinux, AReadOnlyFolderIsToldAndLeftAsItWas) {
    // In /tmp, so that every user can reach it.
    std::string tmp = "/tmp/mg-days-XXXXXX";
    ASSERT_NE(::mkdtemp(tmp.data()), nullptr);
    ::chmod(tmp.c_str(), 0755);
    const fs::path dir = fs::path(tmp) / "days";
    fs::create_directories(dir);
    ::chmod(dir.c_str(), 0555);
    Day day;
    day.outcome = {kDayTicks, false, 0, 0, 0};

    // Root writes anywhere: the write is tried as an ordinary user then.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        const std::string problem = keep_text(dir.string(), day.played, write_day(day)).problem;
        const bool sent = ::write(fds[1], problem.data(), problem.size()) == ssize_t(problem.size());
        ::_exit(sent ? 0 : 3);
    }
    ::close(fds[1]);
    std::string problem;
    char buf[512];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) problem.append(buf, size_t(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    EXPECT_NE(problem.find("The day was not kept in " + dir.string() + ": no file can be made in the folder ("),
              std::string::npos)
        << problem;
    EXPECT_EQ(problem.find('\n'), std::string::npos);
    EXPECT_TRUE(fs::is_empty(dir));
    ::chmod(dir.c_str(), 0755);
    fs::remove_all(tmp);
}

// A writer killed at any step of its write leaves the day whole or not there at all. The
// writer, a child process, is stopped at every system call it makes, on the way in and on
// the way out (ptrace), and killed at the first stop, then in a new run at the second, and
// so on until a run writes the day to its end.
TEST(DaysStoreLinux, AKillAtAnyStepOfTheWriteLeavesTheDayWholeOrNotThere) {
    Day day;
    day.game = kGameVersion;
    day.played = {2026, 7, 1, 18, 30, 0, 540};
    for (size_t i = 0; i < 16; ++i) day.opening.panel_slot[i] = uint8_t(i);
    for (int i = 0; i < 2000; ++i) day.keys.push_back({uint16_t(i / 2), int16_t(i % 2 ? kVkUp : kVkLeft)});
    day.outcome = {kDayTicks, false, 0, 0, 0};
    const std::string text = write_day(day);
    const fs::path root = fs::path(out_path("days_store")) / "killed";

    int kills = 0;
    for (int stop = 1;; ++stop) {
        SCOPED_TRACE("killed at stop " + std::to_string(stop));
        const fs::path dir = root / std::to_string(stop);
        fs::remove_all(dir);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(77);
            ::raise(SIGSTOP);
            ::_exit(keep_text((dir / "moguriko" / "days").string(), day.played, write_day(day)).ok() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "ptrace is not allowed here";
        ASSERT_TRUE(WIFSTOPPED(status));
        ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
        bool finished = false;
        for (int stops = 0;;) {
            ASSERT_EQ(::ptrace(PTRACE_SYSCALL, child, nullptr, nullptr), 0);
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            if (WIFEXITED(status)) {
                EXPECT_EQ(WEXITSTATUS(status), 0);
                finished = true;
                break;
            }
            if (WIFSTOPPED(status) && WSTOPSIG(status) == (SIGTRAP | 0x80) && ++stops == stop) {
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                ++kills;
                break;
            }
        }
        // Whatever the folder holds: the day whole, or no day; a temporary file perhaps,
        // which the listing passes over.
        const fs::path folder = dir / "moguriko" / "days";
        int days = 0;
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (name.rfind(".mgday-", 0) == 0) continue;
            std::ifstream in(it->path(), std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text) << name;
            EXPECT_EQ(name, day_file_name(day.played));
            ++days;
        }
        const DaysList list = list_days(folder.string());
        EXPECT_EQ(list.days.size(), size_t(days));
        for (const KeptDay& k : list.days) EXPECT_TRUE(k.day.has_value()) << k.file << ": " << k.problem;
        if (finished) {
            EXPECT_EQ(days, 1) << "the write that ran to its end";
            break;
        }
        if (HasFatalFailure() || stop > 1000) break;
    }
    fs::remove_all(root);
    // Every step: making the folders, the temporary file, writing, flushing, naming, and
    // flushing the folder, each on its way in and out.
    EXPECT_GT(kills, 10);
}

}  // namespace
}  // namespace mg::test
