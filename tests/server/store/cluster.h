// A scratch PostgreSQL 15 cluster for the tests: made by initdb in a temporary folder,
// trusting local connections, listening on a Unix socket in that folder only (nothing on the
// network); run as the user postgres when the tests run as root, since PostgreSQL refuses
// root. A watchdog process stops it and removes its folder when the test program ends, even
// when the program is killed.
#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace mg::store::test {

class Cluster {
public:
    // Makes and starts the cluster; throws std::runtime_error saying what is missing (the
    // Debian package postgresql-15) or what initdb or pg_ctl said.
    Cluster();
    ~Cluster();
    Cluster(const Cluster&) = delete;
    Cluster& operator=(const Cluster&) = delete;

    // A libpq URI of one of its databases.
    std::string uri(std::string_view database) const;
    // Stops it with pg_ctl's mode ("fast": clients are told and disconnected; "immediate":
    // as a crash), and starts it again.
    void stop(std::string_view mode);
    void start();

private:
    std::vector<std::string> pg_ctl() const;
    std::string dir_;
    std::vector<std::string> as_owner_;  // runuser -u postgres -- when root
    pid_t watchdog_ = -1;
    int watchdog_pipe_ = -1;
};

// The cluster of this test program, started when a test first asks for it; a failure to
// start is remembered and reported to every test that asks.
Cluster& shared_cluster();

}  // namespace mg::store::test
