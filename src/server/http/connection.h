// One client's connection: reads its requests one after another (keep-alive), each within
// the limits, hands them to the handler pool and writes the answers (the server's own
// parts). Every step runs on the connection's strand, so no two of them run at once and
// none needs a lock; the connection lives as long as an operation of it is pending or a
// handler holds it.
#pragma once

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "server/http/server_context.h"
#include "server/http/wire.h"

namespace mg::http {

class Connection : public std::enable_shared_from_this<Connection> {
public:
    // `peer` is the client's address, `key` its address_key(), under which the server
    // admitted the connection.
    Connection(boost::asio::ip::tcp::socket socket, ServerContext& ctx, std::string peer, std::string key);
    ~Connection();

    // Lists the connection for stop() and waits for its first request.
    void start();
    // From stop(): closes the connection if it waits for a request; one under way goes on.
    void close_if_idle();
    // From stop() past its deadline: closes the connection whatever it is doing.
    void abort();

private:
    enum class Phase { kIdle, kReading, kHandling, kWriting, kClosing };

    void wait_for_request();
    void begin_request();
    void on_header(boost::beast::error_code ec);
    void read_body();
    void read_failed(boost::beast::error_code ec);
    void note_request_line();
    void dispatch();
    void answer(Response r, bool close);
    void on_written(boost::beast::error_code ec, std::size_t bytes);
    void linger();
    void drain();

    ServerContext& ctx_;
    boost::beast::tcp_stream stream_;
    boost::beast::flat_buffer buffer_;
    std::optional<bhttp::request_parser<bhttp::string_body>> parser_;
    const std::string peer_;
    const std::string key_;
    Phase phase_ = Phase::kIdle;
    bool closed_ = false;
    size_t served_ = 0;

    // The request under way, for its answer and its log line.
    std::string method_;
    std::string target_;
    unsigned version_ = 11;
    bool head_ = false;
    bool keep_alive_ = false;
    std::chrono::steady_clock::time_point started_;
    std::chrono::system_clock::time_point started_wall_;
    // The answer being written.
    Outgoing out_;
    int out_status_ = 0;
    std::string out_route_;
    bool out_keep_alive_ = false;
    // Where the bytes a client still sends after its last answer go, until it closes.
    std::array<char, 4096> discard_{};
    size_t discarded_ = 0;
};

}  // namespace mg::http
