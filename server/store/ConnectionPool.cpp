/*
 * Lends out connection slots: Acquire waits for an idle slot and opens or reopens its connection
 * when needed, and Release gives the slot back and wakes one waiter.
 */
#include "server/store/ConnectionPool.h"

namespace ludo::server {

ConnectionPool::ConnectionPool(ConnectionFactory factory, std::size_t size, Dialect dialect)
    : factory_(std::move(factory)), dialect_(dialect), free_(size), busy_(size, false) {}

Result<std::size_t> ConnectionPool::Acquire() {
    std::unique_lock lock(mutex_);
    std::size_t slot = 0;
    cv_.wait(lock, [&] {
        for (slot = 0; slot < busy_.size(); ++slot) {
            if (!busy_[slot]) return true;
        }
        return false;
    });
    busy_[slot] = true;
    lock.unlock();
    // The slot is already marked busy, so other callers cannot get it and a slow connect need not
    // hold the mutex.
    if (!free_[slot] || !free_[slot]->Healthy()) {
        auto conn = factory_();
        if (!conn.ok()) {
            Release(slot);
            return conn.error();
        }
        free_[slot] = std::move(*conn);
    }
    return slot;
}

void ConnectionPool::Release(std::size_t slot) {
    {
        std::lock_guard lock(mutex_);
        busy_[slot] = false;
    }
    cv_.notify_one();
}

}  // namespace ludo::server
