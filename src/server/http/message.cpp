#include "server/http/message.h"

#include <unistd.h>

#include <boost/beast/core/string.hpp>
#include <nlohmann/json.hpp>

namespace mg::http {

namespace {

std::string_view find(const Fields& fields, std::string_view name) {
    for (const auto& [n, v] : fields)
        if (boost::beast::iequals(n, name)) return v;
    return {};
}

}  // namespace

std::string_view Request::header(std::string_view name) const { return find(headers, name); }

std::string_view Request::path() const {
    const std::string_view t = target;
    return t.substr(0, t.find('?'));
}

OpenFile::~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
}

void Response::set(std::string_view name, std::string value) {
    for (auto it = headers.begin(); it != headers.end();) {
        if (boost::beast::iequals(it->first, name)) it = headers.erase(it);
        else ++it;
    }
    headers.emplace_back(std::string(name), std::move(value));
}

std::string_view Response::header(std::string_view name) const { return find(headers, name); }

Response json_error(int status, std::string_view message) {
    Response r;
    r.status = status;
    r.set("Content-Type", "application/json");
    // The library escapes the message (quotes, control characters) and refuses a message
    // that is not UTF-8 with an exception; `replace` puts U+FFFD in place of such bytes.
    r.body = nlohmann::json{{"error", message}}.dump(-1, ' ', false,
                                                     nlohmann::json::error_handler_t::replace);
    return r;
}

}  // namespace mg::http
