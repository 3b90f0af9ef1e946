// The store's connections, one per handler at work: a handler takes one for its request and
// gives it back. Connections are made when more handlers are at work at once than ever
// before, so there are never more than the server's handler threads (and the operator's
// commands hold one), and kept for the next request.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/store/db.h"

namespace mg::api {

class DbPool {
public:
    explicit DbPool(std::string uri) : uri_(std::move(uri)) {}

    class Lease {
    public:
        Lease(DbPool& pool, std::unique_ptr<store::Db> db) : pool_(pool), db_(std::move(db)) {}
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        store::Db& operator*() { return *db_; }
        store::Db* operator->() { return db_.get(); }

    private:
        DbPool& pool_;
        std::unique_ptr<store::Db> db_;
    };

    // A connection, kept or new. Throws StoreError (Unavailable) when a new one cannot be made.
    Lease take();

private:
    const std::string uri_;
    std::mutex m_;
    std::vector<std::unique_ptr<store::Db>> idle_;
};

}  // namespace mg::api
