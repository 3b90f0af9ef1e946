#include "server/api/db_pool.h"

namespace mg::api {

DbPool::Lease::~Lease() {
    // A transaction left open by a failure is rolled back before the next request sees it.
    db_->rollback();
    std::lock_guard lock(pool_.m_);
    pool_.idle_.push_back(std::move(db_));
}

DbPool::Lease DbPool::take() {
    {
        std::lock_guard lock(m_);
        if (!idle_.empty()) {
            std::unique_ptr<store::Db> db = std::move(idle_.back());
            idle_.pop_back();
            return Lease(*this, std::move(db));
        }
    }
    return Lease(*this, std::make_unique<store::Db>(store::Db::open(uri_)));
}

}  // namespace mg::api
