// moguriko-server: the shared table of best days. It admits a day only after playing it
// again on the game's own core, keeps the tables in SQLite or PostgreSQL, and serves the
// API beside the browser's site. The operator's commands run from the same program.
//
//   moguriko-server --db sqlite:PATH [--listen 127.0.0.1:8080] [--site DIR] ...
//   moguriko-server --db URI --reverify | --hide-day ID --reason TEXT | ...
//
// src/server/api/options.h lists the flags and their environment variables; docs/server.md
// the routes. SIGTERM or SIGINT stops it: no new connection is taken, the requests under way
// are answered (a day answered 201 was committed before its answer), and it exits 0.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/startup_error.h"
#include "platform/native/native.h"
#include "server/api/api.h"
#include "server/api/data_sets.h"
#include "server/api/log_writer.h"
#include "server/api/operator.h"
#include "server/api/options.h"
#include "server/api/verifier.h"
#include "server/http/server.h"
#include "server/http/site.h"
#include "server/store/store.h"

namespace {

using namespace mg;

// As many descriptors as the system lets this process have: each connection takes one.
void raise_open_files() {
    rlimit r{};
    if (getrlimit(RLIMIT_NOFILE, &r) == 0 && r.rlim_cur < r.rlim_max) {
        r.rlim_cur = r.rlim_max;
        setrlimit(RLIMIT_NOFILE, &r);
    }
}

std::vector<api::DataSet> data_sets(const api::Options& o, const Platform& sys) {
    std::string own = o.data;
    if (own.empty() && !program_dir(own)) throw std::runtime_error("cannot tell the program's folder: give --data DIR");
    std::vector<api::DataSet> sets;
    sets.push_back(api::load_data_set(own, sys, true));
    for (const std::string& dir : o.data_sets) sets.push_back(api::load_data_set(dir, sys, false));
    return sets;
}

void say(const std::string& line) { std::printf("%s\n", line.c_str()); }

int command(const api::Options& o, const Platform& sys) {
    store::Db db = store::Db::open(o.db);
    store::prepare_schema(db);
    using C = api::Options::Command;
    switch (o.command) {
        case C::HideDay: return api::hide_day_command(db, o.target, o.reason, say) ? 0 : 1;
        case C::UnhideDay: return api::unhide_day_command(db, o.target, say) ? 0 : 1;
        case C::HideName: return api::hide_name_command(db, o.target, o.reason, say) ? 0 : 1;
        case C::UnhideName: return api::unhide_name_command(db, o.target, say) ? 0 : 1;
        case C::Reverify: {
            const api::DataSets sets(data_sets(o, sys));
            return api::reverify(db, sets, sys, say).changed > 0 ? 1 : 0;
        }
        case C::Serve:
        case C::Help: break;
    }
    return 2;
}

int serve(const api::Options& o, const Platform& sys, const sigset_t& stop_signals) {
    const api::DataSets sets(data_sets(o, sys));
    http::Metrics metrics;
    api::LogWriter access(STDOUT_FILENO), errors(STDERR_FILENO);
    api::Verifier verifier(sets, sys, {o.replay_workers, o.replay_queue}, metrics);
    std::optional<http::Site> site;
    if (!o.site.empty()) site.emplace(o.site);
    api::ApiOptions ao;
    ao.db_uri = o.db;
    ao.today = o.today;
    api::Api api(ao, sets, verifier, metrics, site ? &*site : nullptr,
                 [&](std::string_view line) { errors.line(line); });

    http::ServerOptions so;
    so.address = o.address;
    so.port = o.port;
    so.handler_threads = o.threads;
    so.queue_length = 4 * size_t(o.threads) + 64;
    http::Server server(so, api.handler(), metrics, [&](std::string_view line) { access.line(line); });
    const std::string where = (o.address.find(':') != std::string::npos ? "[" + o.address + "]" : o.address) + ":" +
                              std::to_string(server.port());
    access.line("moguriko-server: listening on " + where + ", board " + sets.own().board.id + ", " +
                std::to_string(sets.all().size()) + " data set(s)");
    access.flush();

    int signal_number = 0;
    while (sigwait(&stop_signals, &signal_number) != 0) {
    }
    access.line(std::string("moguriko-server: ") + strsignal(signal_number) + ": stopping");
    server.stop();
    access.line("moguriko-server: stopped");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The stop signals are waited for by the main thread alone: blocked here, before any
    // thread starts, they stay blocked in every thread made after.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGTERM);
    sigaddset(&stop_signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    api::Options o;
    try {
        o = api::parse_options(std::vector<std::string>(argv + 1, argv + argc), [](const char* n) { return std::getenv(n); });
    } catch (const api::OptionsError& e) {
        std::fprintf(stderr, "moguriko-server: %s\n%s", e.what(), api::usage());
        return 2;
    }
    if (o.command == api::Options::Command::Help) {
        std::fputs(api::usage(), stdout);
        return 0;
    }
    raise_open_files();
    try {
        const Platform sys = native_platform();
        if (o.command == api::Options::Command::Serve) return serve(o, sys, stop_signals);
        return command(o, sys);
    } catch (const StartupError& e) {
        std::fprintf(stderr, "moguriko-server: a data set cannot be read: %s\n", e.what());
    } catch (const store::StoreError& e) {
        std::fprintf(stderr, "moguriko-server: the database: %s\n", e.what());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "moguriko-server: %s\n", e.what());
    }
    return 1;
}
