// site_server: the table server's HTTP layer serving a folder as its site and nothing else,
// so that the browser's benchmark (perf.mjs) measures the page as players meet it from the
// table server: its compressed forms by Accept-Encoding, its ETags and revalidation.
//
//   site_server DIR     prints "http://127.0.0.1:PORT/" and serves DIR until SIGINT or SIGTERM
//
// It asks no limit of requests per address: the benchmark is one address that loads the page
// again and again.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <exception>
#include <string_view>

#include "server/http/metrics.h"
#include "server/http/server.h"
#include "server/http/site.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: site_server DIR\n");
        return 2;
    }
    // The signals that stop it are taken by sigwait below, on this thread, and by no other.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    try {
        const mg::http::Site site(argv[1]);
        mg::http::Metrics metrics;
        mg::http::ServerOptions options;
        options.per_address.reset();
        options.drain = std::chrono::seconds(1);
        mg::http::Server server(options, [&site](const mg::http::Request& r) { return site.serve(r); }, metrics,
                                [](std::string_view) {});
        std::printf("http://127.0.0.1:%u/\n", unsigned(server.port()));
        std::fflush(stdout);
        int signal = 0;
        sigwait(&stop, &signal);
        server.stop();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "site_server: %s\n", e.what());
        return 1;
    }
    return 0;
}
