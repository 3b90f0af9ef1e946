#include "server/store/cluster.h"

#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace mg::store::test {
namespace {

constexpr const char* kBin = "/usr/lib/postgresql/15/bin";
// Only the socket's file name: the socket lives in the cluster's own folder.
constexpr const char* kPort = "5432";

std::vector<char*> argv_of(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// A command: its first words, then the rest.
std::vector<std::string> joined(std::vector<std::string> head, std::initializer_list<std::string> rest) {
    head.insert(head.end(), rest);
    return head;
}

std::string tail_of(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
}

// Runs a program to its end, its output appended to `log`; throws when it fails.
void run(const std::vector<std::string>& args, const std::string& log) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    pid_t pid = -1;
    std::vector<char*> argv = argv_of(args);
    int error = posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (error != 0) throw std::runtime_error("cannot run " + args[0] + ": " + std::strerror(error));
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::string line;
        for (const std::string& a : args) line += a + " ";
        throw std::runtime_error(line + "failed:\n" + tail_of(log));
    }
}

}  // namespace

Cluster::Cluster() {
    std::string initdb = std::string(kBin) + "/initdb";
    if (access(initdb.c_str(), X_OK) != 0)
        throw std::runtime_error("PostgreSQL 15's server programs are missing (no " + initdb +
                                 "): install the Debian package postgresql-15 (scripts/packages.sh, purpose "
                                 "server-test)");
    std::string pattern = (std::filesystem::temp_directory_path() / "mg-pg-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a folder for PostgreSQL");
    dir_ = pattern;
    if (getuid() == 0) {
        const passwd* pg = getpwnam("postgres");
        if (pg == nullptr || chown(dir_.c_str(), pg->pw_uid, pg->pw_gid) != 0) {
            std::filesystem::remove_all(dir_);
            throw std::runtime_error("running as root, the tests run PostgreSQL as the user postgres, which the "
                                     "Debian package postgresql-15 makes: install it");
        }
        as_owner_ = {"runuser", "-u", "postgres", "--"};
    }

    // The watchdog waits for the end of its standard input, the pipe whose other end only
    // this process holds (close-on-exec keeps it from PostgreSQL), so it wakes however this
    // process ends. It lives in a process group of its own, away from a terminal's ^C.
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe for the watchdog");
    // Its script takes the data folder, the folder to remove, then the pg_ctl command.
    std::vector<std::string> args = {"/bin/sh", "-c",
                                     "d=$1; f=$2; shift 2; read -r _; \"$@\" -D \"$d\" -m immediate -w stop; "
                                     "rm -rf \"$f\"",
                                     "watchdog", dir_ + "/data", dir_};
    std::vector<std::string> stop = pg_ctl();
    args.insert(args.end(), stop.begin(), stop.end());
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, ends[0], 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    std::vector<char*> argv = argv_of(args);
    int error = posix_spawn(&watchdog_, argv[0], &files, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    close(ends[0]);
    if (error != 0) {
        close(ends[1]);
        std::filesystem::remove_all(dir_);
        throw std::runtime_error("cannot start the cluster's watchdog");
    }
    watchdog_pipe_ = ends[1];

    // Without syncing: a scratch cluster needs no durability of its own catalog.
    run(joined(as_owner_, {initdb, "-D", dir_ + "/data", "-A", "trust", "-U", "postgres", "-E", "UTF8",
                           "--locale=C", "--no-sync"}),
        dir_ + "/initdb.log");
    start();
}

Cluster::~Cluster() {
    close(watchdog_pipe_);
    int status = 0;
    while (waitpid(watchdog_, &status, 0) < 0 && errno == EINTR) {
    }
}

std::vector<std::string> Cluster::pg_ctl() const {
    std::vector<std::string> command = as_owner_;
    command.push_back(std::string(kBin) + "/pg_ctl");
    return command;
}

std::string Cluster::uri(std::string_view database) const {
    return "postgresql:///" + std::string(database) + "?host=" + dir_ + "&port=" + kPort + "&user=postgres";
}

void Cluster::start() {
    run(joined(pg_ctl(), {"-D", dir_ + "/data", "-l", dir_ + "/server.log", "-w", "-t", "120", "-o",
                          "-k '" + dir_ + "' -c listen_addresses='' -p " + kPort, "start"}),
        dir_ + "/pg_ctl.log");
}

void Cluster::stop(std::string_view mode) {
    run(joined(pg_ctl(), {"-D", dir_ + "/data", "-m", std::string(mode), "-w", "stop"}), dir_ + "/pg_ctl.log");
}

Cluster& shared_cluster() {
    // One cluster for every test of the program; made on first use, so that a program run
    // for SQLite's cases alone starts none.
    static std::unique_ptr<Cluster> cluster;
    static std::optional<std::string> failure;
    if (failure) throw std::runtime_error(*failure);
    if (!cluster) {
        try {
            cluster = std::make_unique<Cluster>();
        } catch (const std::exception& e) {
            failure = e.what();
            throw;
        }
    }
    return *cluster;
}

}  // namespace mg::store::test
