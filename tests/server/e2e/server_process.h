// The real program, moguriko-server from the build directory, started by a test on a port
// of the loopback interface that the system picks (--listen 127.0.0.1:0), its standard output
// read as it comes (the line that says where it listens, then one line a request), and
// stopped with a signal. A process still running when the test ends is killed.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "server/http/client.h"

namespace mg::test {

// The program's output of a command run to its end: its exit status and standard output.
struct Ran {
    int status = -1;
    std::string out;
};
// Runs moguriko-server with `args` to its end (a command of the operator's).
Ran run_server_command(const std::vector<std::string>& args);

class ServerProcess {
public:
    // Starts the program with `args` after "--listen 127.0.0.1:0", and waits until it says
    // where it listens; throws std::runtime_error with its error output when it does not.
    explicit ServerProcess(const std::vector<std::string>& args);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    uint16_t port() const { return port_; }
    // Sends the signal and waits for the program to end; its exit status (-1 when it did not
    // end within the time, 128 + N when a signal N ended it).
    int stop(int signal_number, std::chrono::seconds within = std::chrono::seconds(30));
    std::vector<std::string> lines() const;

private:
    // Kills the program if it still runs and lets go of everything.
    void shut();

    pid_t pid_ = -1;
    int out_ = -1;
    uint16_t port_ = 0;
    std::string errors_path_;
    mutable std::mutex m_;
    std::vector<std::string> lines_;
    std::thread reader_;
};

// A request as the tests send them: a method, a target, an optional bearer secret and body.
std::string request(const std::string& method, const std::string& target, const std::string& body = "",
                    const std::string& secret = "");

}  // namespace mg::test
