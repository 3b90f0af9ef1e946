#include "server/http/server.h"

#include <sys/socket.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/write.hpp>
#include <system_error>
#include <thread>

#include "server/http/connection.h"
#include "server/http/server_context.h"

namespace mg::http {

namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

// How long stop() waits, past its drain deadline, for the connections it closed to go.
constexpr auto kAbortWait = std::chrono::seconds(2);
// A pause before accepting again when the process is out of descriptors or memory, so
// that the acceptor does not spin.
constexpr auto kAcceptPause = std::chrono::milliseconds(100);

std::string peer_of(const tcp::socket& s) {
    boost::system::error_code ec;
    const auto ep = s.remote_endpoint(ec);
    if (ec) return "-";
    net::ip::address a = ep.address();
    // A dual-stack listener sees IPv4 clients as ::ffff:a.b.c.d; the log and the limits
    // see them as the IPv4 addresses they are.
    if (a.is_v6() && a.to_v6().is_v4_mapped()) a = net::ip::make_address_v4(net::ip::v4_mapped, a.to_v6());
    return a.to_string();
}

bool out_of_resources(const boost::system::error_code& ec) {
    return ec == net::error::no_descriptors || ec == net::error::no_buffer_space || ec == net::error::no_memory ||
           ec.value() == ENFILE;
}

}  // namespace

ServerContext::ServerContext(ServerOptions o, Handler h, Metrics& m, LogSink l)
    : options(std::move(o)), handler(std::move(h)), log(std::move(l)), metrics(m),
      pool(options.handler_threads, options.queue_length) {
    if (options.per_address) per_address.emplace(*options.per_address);
}

bool ServerContext::admit(const std::string& key) {
    std::lock_guard lock(m_);
    const size_t per_key = options.limits.connections_per_address;
    if (open_ >= options.limits.connections || (per_key > 0 && open_by_key_[key] >= per_key)) return false;
    ++open_;
    ++open_by_key_[key];
    metrics.connections.set(double(open_));
    return true;
}

void ServerContext::add(const std::shared_ptr<Connection>& c) {
    std::lock_guard lock(m_);
    listed_.emplace(c.get(), c);
}

void ServerContext::release(const Connection* c, const std::string& key) {
    std::lock_guard lock(m_);
    listed_.erase(c);
    if (--open_by_key_[key] == 0) open_by_key_.erase(key);
    --open_;
    metrics.connections.set(double(open_));
    if (open_ == 0) none_.notify_all();
}

std::vector<std::shared_ptr<Connection>> ServerContext::connections() const {
    std::vector<std::shared_ptr<Connection>> out;
    std::lock_guard lock(m_);
    for (const auto& [_, weak] : listed_)
        if (auto c = weak.lock()) out.push_back(std::move(c));
    return out;
}

bool ServerContext::wait_for_none(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(m_);
    return none_.wait_until(lock, deadline, [this] { return open_ == 0; });
}

struct Server::State {
    State(ServerOptions o, Handler h, Metrics& m, LogSink l)
        : ctx(std::move(o), std::move(h), m, std::move(l)), ioc(int(std::max(1u, ctx.options.io_threads))),
          work(net::make_work_guard(ioc)), acceptor(net::make_strand(ioc)), pause(acceptor.get_executor()) {
        const Response r = json_error(503, "too many connections; try again later");
        busy = "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json\r\nContent-Length: " +
               std::to_string(r.body.size()) + "\r\nRetry-After: " + std::to_string(ctx.options.retry_after) +
               "\r\nConnection: close\r\n\r\n" + r.body;
    }

    void listen();
    void accept();
    void on_accept(boost::system::error_code ec, tcp::socket socket);
    void refuse(tcp::socket& socket);

    // The context first: the connections that the io_context still holds when it goes
    // use it in their destructors.
    ServerContext ctx;
    net::io_context ioc;
    net::executor_work_guard<net::io_context::executor_type> work;
    tcp::acceptor acceptor;
    net::steady_timer pause;
    std::vector<std::thread> threads;
    uint16_t port = 0;
    // The whole answer to a connection past the limit.
    std::string busy;
    std::mutex stop_m;
    bool stopped = false;
};

void Server::State::listen() {
    const ServerOptions& o = ctx.options;
    if (o.listen_fd >= 0) {
        sockaddr_storage sa{};
        socklen_t len = sizeof sa;
        int listening = 0;
        socklen_t size = sizeof listening;
        if (::getsockname(o.listen_fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0 ||
            ::getsockopt(o.listen_fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0)
            throw std::system_error(errno, std::generic_category(), "the listening socket handed over");
        if (!listening || (sa.ss_family != AF_INET && sa.ss_family != AF_INET6))
            throw std::system_error(EINVAL, std::generic_category(), "the socket handed over is not a listening TCP socket");
        acceptor.assign(sa.ss_family == AF_INET6 ? tcp::v6() : tcp::v4(), o.listen_fd);
        port = acceptor.local_endpoint().port();
        return;
    }
    const tcp::endpoint at(net::ip::make_address(o.address), o.port);
    acceptor.open(at.protocol());
    // A restarted server can listen again at once, past the old one's connections in
    // TIME_WAIT.
    acceptor.set_option(net::socket_base::reuse_address(true));
    acceptor.bind(at);
    acceptor.listen(net::socket_base::max_listen_connections);
    port = acceptor.local_endpoint().port();
}

void Server::State::accept() {
    // Each connection gets a strand of its own: its handlers never run at once, on however
    // many network threads.
    acceptor.async_accept(net::make_strand(ioc),
                          [this](boost::system::error_code ec, tcp::socket s) { on_accept(ec, std::move(s)); });
}

void Server::State::on_accept(boost::system::error_code ec, tcp::socket socket) {
    if (ec == net::error::operation_aborted || !acceptor.is_open()) return;
    if (ec) {
        if (!out_of_resources(ec)) return accept();  // that one client's trouble
        pause.expires_after(kAcceptPause);
        pause.async_wait([this](boost::system::error_code e) {
            if (!e) accept();
        });
        return;
    }
    if (ctx.stopping) return;  // the socket closes as it goes
    std::string peer = peer_of(socket);
    std::string key = address_key(peer);
    if (!ctx.admit(key)) {
        refuse(socket);
    } else {
        std::shared_ptr<Connection> c;
        try {
            c = std::make_shared<Connection>(std::move(socket), ctx, std::move(peer), key);
        } catch (...) {
            ctx.release(nullptr, key);
            throw;
        }
        c->start();
    }
    accept();
}

// Past a connection limit: a 503 written without waiting (a new socket's send buffer is
// empty and takes it whole), then closed. Nothing is kept for such a client.
void Server::State::refuse(tcp::socket& socket) {
    ctx.metrics.refused.inc();
    boost::system::error_code ignored;
    socket.non_blocking(true, ignored);
    socket.write_some(net::buffer(busy), ignored);
    socket.shutdown(tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
}

Server::Server(ServerOptions options, Handler handler, Metrics& metrics, LogSink log)
    : s_(std::make_unique<State>(std::move(options), std::move(handler), metrics, std::move(log))) {
    try {
        s_->listen();
    } catch (const boost::system::system_error& e) {
        throw std::system_error(e.code().value(), std::generic_category(), "cannot listen");
    }
    net::post(s_->acceptor.get_executor(), [s = s_.get()] { s->accept(); });
    for (unsigned i = 0; i < std::max(1u, s_->ctx.options.io_threads); ++i)
        s_->threads.emplace_back([s = s_.get()] {
            // An exception out of a connection's step (memory running out) ends that step
            // and so that connection, which nothing holds any more; the thread goes on.
            for (;;) {
                try {
                    s->ioc.run();
                    return;
                } catch (const std::exception&) {
                }
            }
        });
}

Server::~Server() { stop(); }

uint16_t Server::port() const { return s_->port; }

void Server::stop() {
    State& s = *s_;
    {
        std::lock_guard lock(s.stop_m);
        if (s.stopped) return;
        s.stopped = true;
    }
    s.ctx.stopping = true;
    net::post(s.acceptor.get_executor(), [&s] {
        boost::system::error_code ignored;
        s.acceptor.close(ignored);
        s.pause.cancel();
    });
    for (const auto& c : s.ctx.connections()) c->close_if_idle();
    const auto deadline = std::chrono::steady_clock::now() + s.ctx.options.drain;
    if (!s.ctx.wait_for_none(deadline)) {
        for (const auto& c : s.ctx.connections()) c->abort();
    }
    // Drops what waits for a handler and waits for the handlers running; their answers go
    // to connections that have closed, which then go too.
    s.ctx.pool.stop();
    s.ctx.metrics.queued.set(0);
    s.ctx.wait_for_none(std::chrono::steady_clock::now() + kAbortWait);
    s.work.reset();
    s.ioc.stop();
    for (std::thread& t : s.threads)
        if (t.joinable()) t.join();
}

}  // namespace mg::http
