// Inside the store only: what each back-end gives Db. It is the store's one abstract class:
// the two back-ends share nothing but these calls, and each lives in a file of its own beside
// its C library's header (sqlite.cpp, postgres.cpp), which a switch over a variant in Db
// would have to pull into one place.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "server/store/db.h"

namespace mg::store::detail {

class Connection {
public:
    virtual ~Connection() = default;
    virtual Backend backend() const = 0;
    // One statement with its parameters bound to $1, $2 ...; throws StoreError.
    virtual Rows exec(std::string_view sql, const std::vector<Value>& params) = 0;
    // begin and commit throw StoreError; rollback is asked for only after begin succeeded,
    // and may find the transaction already ended by the database (or by a lost connection).
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() noexcept = 0;
};

std::unique_ptr<Connection> open_sqlite(const std::string& path, std::chrono::milliseconds lock_wait);
std::unique_ptr<Connection> open_postgres(const std::string& conninfo, std::chrono::milliseconds lock_wait);

}  // namespace mg::store::detail
