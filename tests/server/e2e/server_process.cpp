/*
 * Starts the server binary as a child with posix_spawn, standard output on a pipe and error output
 * in a temporary file. It either runs the child to its end (run_server_command) or keeps it as a
 * listening server (ServerProcess). For a server, a reader thread splits the pipe into lines under
 * m_, and the constructor polls those lines for the listening message to learn the port. stop()
 * signals and reaps the child. shut() kills and reaps it before joining the reader, which ends
 * only at end of file or a read error on the pipe.
 */
#include "server/e2e/server_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

// Passed to posix_spawn, so the child gets the test's environment.
extern char** environ;

namespace mg::test {

namespace {

std::string program() { return std::string(MG_BINARY_DIR) + "/moguriko-server"; }

std::string slurp_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Starts the program with its standard output on a pipe (returned) and its error output in
// `errors`.
pid_t spawn(const std::vector<std::string>& args, const std::string& errors, int& out) {
    int pipe_fds[2];
    // O_CLOEXEC keeps both ends from leaking into the child. The dup2 below gives it a stdout that
    // is not close-on-exec.
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    // The child opens the error file itself, truncating whatever an earlier start left.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> all{program()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // posix_spawn takes non-const char*, and the strings in `all` outlive the call.
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int err = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    if (err != 0) {
        ::close(pipe_fds[0]);
        throw std::runtime_error("cannot start " + program());
    }
    out = pipe_fds[0];
    return pid;
}

int exit_status_of(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // Follows the shell's convention, so a child ended by SIGKILL (9) reports 137.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

std::string temp_name(const std::string& what) {
    std::string pattern = (std::filesystem::temp_directory_path() / ("mg-" + what + "-XXXXXX")).string();
    // mkstemp creates the file and fills in XXXXXX. Only the name is kept, and the child reopens
    // it with O_TRUNC.
    const int fd = ::mkstemp(pattern.data());
    if (fd >= 0) ::close(fd);
    return pattern;
}

}  // namespace

Ran run_server_command(const std::vector<std::string>& args) {
    const std::string errors = temp_name("errors");
    int out = -1;
    const pid_t pid = spawn(args, errors, out);
    Ran ran;
    char buf[4096];
    // Output is read to end of file before waitpid, so a child writing more than the pipe holds
    // cannot block forever.
    for (ssize_t n; (n = ::read(out, buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        ran.out.append(buf, size_t(n));
    }
    ::close(out);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ran.status = exit_status_of(status);
    // Error output is appended after standard output, so `out` holds both.
    ran.out += slurp_file(errors);
    std::filesystem::remove(errors);
    return ran;
}

ServerProcess::ServerProcess(const std::vector<std::string>& args) : errors_path_(temp_name("server-errors")) {
    std::vector<std::string> all{"--listen", "127.0.0.1:0"};
    all.insert(all.end(), args.begin(), args.end());
    pid_ = spawn(all, errors_path_, out_);
    // A partial line waits in `pending` until its newline arrives, so a last line with no newline
    // is never stored.
    reader_ = std::thread([this] {
        std::string pending;
        char buf[8192];
        for (ssize_t n; (n = ::read(out_, buf, sizeof buf)) != 0;) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) break;
            pending.append(buf, size_t(n));
            for (size_t eol; (eol = pending.find('\n')) != std::string::npos;) {
                std::lock_guard lock(m_);
                lines_.push_back(pending.substr(0, eol));
                pending.erase(0, eol + 1);
            }
        }
    });
    const std::string kSays = "listening on 127.0.0.1:";
    // Ends on the listening line, taking the digits after it as the port, or when the child has
    // already exited. Exiting leaves port_ at 0, which the check below catches, and sets pid_ to
    // -1 so shut() does not signal a reaped pid.
    const bool listening = eventually(
        [&] {
            std::lock_guard lock(m_);
            for (const std::string& l : lines_)
                if (const size_t at = l.find(kSays); at != std::string::npos) {
                    port_ = uint16_t(std::stoi(l.substr(at + kSays.size())));
                    return true;
                }
            int status = 0;
            return ::waitpid(pid_, &status, WNOHANG) == pid_ ? (pid_ = -1, true) : false;
        },
        std::chrono::seconds(60));
    if (!listening || port_ == 0) {
        const std::string why = slurp_file(errors_path_);
        // The error output is read before shut() removes its file.
        shut();
        throw std::runtime_error("moguriko-server did not start: " + why);
    }
}

ServerProcess::~ServerProcess() { shut(); }

void ServerProcess::shut() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    // Joining only after the child is reaped, because the reader blocks in read() until the pipe
    // closes.
    if (reader_.joinable()) reader_.join();
    if (out_ >= 0) ::close(out_);
    out_ = -1;
    if (!errors_path_.empty()) std::filesystem::remove(errors_path_);
    errors_path_.clear();
}

int ServerProcess::stop(int signal_number, std::chrono::seconds within) {
    // After a successful stop pid_ is -1, so a second call returns -1.
    if (pid_ <= 0) return -1;
    ::kill(pid_, signal_number);
    int status = 0, result = -1;
    // On timeout pid_ stays set, so the destructor's shut() still kills the child.
    if (eventually([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, within)) {
        result = exit_status_of(status);
        pid_ = -1;
    }
    return result;
}

std::vector<std::string> ServerProcess::lines() const {
    std::lock_guard lock(m_);
    // Returns a copy under the lock, since the reader thread appends to lines_ concurrently.
    return lines_;
}

std::string request(const std::string& method, const std::string& target, const std::string& body,
                    const std::string& secret) {
    std::string r = method + " " + target + " HTTP/1.1\r\nHost: test\r\n";
    if (!secret.empty()) r += "Authorization: Bearer " + secret + "\r\n";
    // Content-Length is sent for any body, and always for POST and PUT, as 0 when their body is
    // empty.
    if (!body.empty() || method == "POST" || method == "PUT") r += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    return r + "\r\n" + body;
}

}  // namespace mg::test
