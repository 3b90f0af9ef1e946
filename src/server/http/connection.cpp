#include "server/http/connection.h"

#include <algorithm>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>

namespace mg::http {

namespace beast = boost::beast;
namespace net = boost::asio;

namespace {

// The most read from the socket at once while waiting for a request.
constexpr size_t kReadChunk = 4096;
// After the last answer the connection is shut for sending, and what the client still sends
// is read and dropped for a moment before closing: closing with unread bytes would reset the
// connection, and the client could lose the answer (a 413 sent while it sends its body).
constexpr auto kLinger = std::chrono::seconds(2);
constexpr size_t kLingerBytes = 256 * 1024;

Response call_handler(const Handler& handler, const Request& request) {
    try {
        return handler(request);
    } catch (...) {
        // What went wrong stays here: the client learns only that it did.
        return json_error(500, "internal error");
    }
}

}  // namespace

Connection::Connection(net::ip::tcp::socket socket, ServerContext& ctx, std::string peer, std::string key)
    : ctx_(ctx),
      stream_(std::move(socket)),
      // The parser takes the bytes of the body out of the buffer as it reads them, but a
      // line it cannot cut yet (a chunk's header with an endless extension) stays: the
      // buffer's bound makes such a request fail instead of growing without end.
      buffer_(std::max<size_t>(ctx.options.limits.header_bytes + ctx.options.limits.body_bytes, 4 * kReadChunk)),
      peer_(std::move(peer)),
      key_(std::move(key)) {}

Connection::~Connection() { ctx_.release(this, key_); }

void Connection::start() {
    ctx_.add(shared_from_this());
    net::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->wait_for_request(); });
}

void Connection::close_if_idle() {
    net::post(stream_.get_executor(), [self = shared_from_this()] {
        if (self->phase_ == Phase::kIdle || self->phase_ == Phase::kClosing) self->stream_.close();
    });
}

void Connection::abort() {
    net::post(stream_.get_executor(), [self = shared_from_this()] {
        self->closed_ = true;
        self->stream_.close();
    });
}

void Connection::wait_for_request() {
    phase_ = Phase::kIdle;
    if (ctx_.stopping) return linger();
    // A client that sent its next request with the last (pipelining) has it waiting here.
    if (buffer_.size() > 0) return begin_request();
    stream_.expires_after(ctx_.options.limits.idle);
    stream_.async_read_some(buffer_.prepare(std::min(kReadChunk, buffer_.max_size())),
                            [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                                // A timeout, the client's closing, or stop(): the connection
                                // ends with nothing to answer.
                                if (ec) return;
                                self->buffer_.commit(n);
                                self->begin_request();
                            });
}

void Connection::begin_request() {
    phase_ = Phase::kReading;
    started_ = std::chrono::steady_clock::now();
    started_wall_ = std::chrono::system_clock::now();
    method_ = "-";
    target_ = "-";
    version_ = 11;
    head_ = false;
    keep_alive_ = false;
    // Beast's parser checks both limits as it reads: a header past its limit, or a
    // Content-Length past the body's, is refused before the rest is read. A parser serves
    // one message, so each request has a new one.
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(ctx_.options.limits.header_bytes));
    parser_->body_limit(ctx_.options.limits.body_bytes);
    // One deadline for the whole request, header and body: the stream keeps the time
    // point, and every read and write until the next expires_* call runs against it.
    stream_.expires_after(ctx_.options.limits.request);
    bhttp::async_read_header(stream_, buffer_, *parser_,
                             [self = shared_from_this()](beast::error_code ec, std::size_t) { self->on_header(ec); });
}

void Connection::note_request_line() {
    const auto& req = parser_->get();
    if (!req.method_string().empty()) method_ = std::string(req.method_string());
    if (!req.target().empty()) target_ = std::string(req.target());
    version_ = req.version() == 10 ? 10 : 11;
    head_ = req.method() == bhttp::verb::head;
}

void Connection::on_header(beast::error_code ec) {
    if (ec) return read_failed(ec);
    note_request_line();
    const auto& req = parser_->get();
    keep_alive_ = req.keep_alive();
    if (req.version() == 11 && req.find(bhttp::field::host) == req.end())
        return answer(json_error(400, "missing Host header"), true);
    if (target_.empty() || target_[0] != '/') return answer(json_error(400, "malformed request target"), true);
    if (parser_->is_done()) return dispatch();
    // A client that asks before it sends its body hears that it may go on.
    if (beast::iequals(req[bhttp::field::expect], "100-continue") && version_ == 11) {
        static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
        return net::async_write(stream_, net::buffer(kContinue.data(), kContinue.size()),
                                [self = shared_from_this()](beast::error_code ec, std::size_t) {
                                    if (ec) return;
                                    self->read_body();
                                });
    }
    read_body();
}

void Connection::read_body() {
    bhttp::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
        if (ec) return self->read_failed(ec);
        self->dispatch();
    });
}

void Connection::read_failed(beast::error_code ec) {
    if (ec == bhttp::error::body_limit) {
        note_request_line();
        return answer(json_error(413, "request body too large"), true);
    }
    if (ec == bhttp::error::header_limit) {
        note_request_line();
        return answer(json_error(431, "request header too large"), true);
    }
    // Cut off at the deadline: the stream has closed the socket already.
    if (ec == beast::error::timeout) return ctx_.metrics.timeouts.with({"request"}).inc();
    // The client went away mid-request, or stop() closed the connection.
    if (ec == bhttp::error::end_of_stream || ec == bhttp::error::partial_message || ec == net::error::eof ||
        ec == net::error::operation_aborted || ec == net::error::connection_reset || ec == net::error::bad_descriptor)
        return;
    // Anything else the parser refused: the request line, a field, the chunks ...
    note_request_line();
    answer(json_error(400, "malformed request"), true);
}

void Connection::dispatch() {
    phase_ = Phase::kHandling;
    stream_.expires_never();
    ++served_;
    if (ctx_.per_address) {
        const RateDecision d = ctx_.per_address->take(key_);
        if (!d.allowed) {
            Response r = json_error(429, "too many requests");
            r.set("Retry-After", std::to_string(d.retry_after));
            return answer(std::move(r), false);
        }
    }
    // Counted before the offer, so that the handler thread's decrement never comes first.
    ctx_.metrics.queued.add(1);
    Request request = to_request(parser_->release(), peer_);
    parser_.reset();
    const bool queued = ctx_.pool.try_post([self = shared_from_this(), request = std::move(request)] {
        self->ctx_.metrics.queued.add(-1);
        Response r = call_handler(self->ctx_.handler, request);
        net::post(self->stream_.get_executor(),
                  [self, r = std::move(r)]() mutable { self->answer(std::move(r), false); });
    });
    if (!queued) {
        ctx_.metrics.queued.add(-1);
        Response r = json_error(503, "the server is busy; try again later");
        r.set("Retry-After", std::to_string(ctx_.options.retry_after));
        answer(std::move(r), false);
    }
}

void Connection::answer(Response r, bool close) {
    if (closed_) return;
    phase_ = Phase::kWriting;
    const Limits& limits = ctx_.options.limits;
    out_keep_alive_ = keep_alive_ && !close && !ctx_.stopping && served_ < limits.requests_per_connection;
    out_route_ = r.route.empty() ? "none" : r.route;
    uint64_t body_bytes = 0;
    out_ = to_outgoing(std::move(r), version_, head_, out_keep_alive_, body_bytes, out_status_);
    const auto rate = std::max<size_t>(limits.write_bytes_per_second, 1);
    stream_.expires_after(limits.write + std::chrono::seconds(body_bytes / rate));
    std::visit(
        [this](auto& message) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(message)>, std::monostate>)
                bhttp::async_write(stream_, message,
                                   [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                                       self->on_written(ec, n);
                                   });
        },
        out_);
}

void Connection::on_written(beast::error_code ec, std::size_t bytes) {
    out_ = std::monostate{};  // lets go of the file
    const auto elapsed = std::chrono::steady_clock::now() - started_;
    const double seconds = std::chrono::duration<double>(elapsed).count();
    ctx_.metrics.answered(out_route_, out_status_, seconds);
    if (ctx_.log)
        ctx_.log(format_log_line({started_wall_, peer_, method_, target_, out_status_, bytes, seconds * 1000,
                                  out_route_}));
    if (ec) {
        if (ec == beast::error::timeout) ctx_.metrics.timeouts.with({"write"}).inc();
        return;
    }
    if (out_keep_alive_) return wait_for_request();
    linger();
}

void Connection::linger() {
    phase_ = Phase::kClosing;
    beast::error_code ignored;
    stream_.socket().shutdown(net::ip::tcp::socket::shutdown_send, ignored);
    // One deadline for the whole of it, however the client drips its bytes.
    stream_.expires_after(kLinger);
    drain();
}

void Connection::drain() {
    stream_.async_read_some(net::buffer(discard_), [self = shared_from_this()](beast::error_code ec, std::size_t n) {
        self->discarded_ += n;
        if (!ec && self->discarded_ < kLingerBytes) self->drain();
    });
}

}  // namespace mg::http
