#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "server/store/SqlConnection.h"

namespace ludo::server {

using ConnectionFactory = std::function<Result<std::unique_ptr<SqlConnection>>()>;

// A fixed number of connections shared by the worker threads. A caller blocks until one is
// free; a connection that has broken is reopened on its next use.
class ConnectionPool {
public:
    ConnectionPool(ConnectionFactory factory, std::size_t size, Dialect dialect);

    // Runs `fn` with a connection of its own. Thread-safe.
    // The connection goes back to the pool even when `fn` throws: a lost one would leave
    // every later caller waiting.
    template <class T>
    Result<T> With(const std::function<Result<T>(SqlConnection&)>& fn) {
        auto slot = Acquire();
        if (!slot.ok()) return slot.error();
        struct Releaser {
            ConnectionPool& pool;
            std::size_t slot;
            ~Releaser() { pool.Release(slot); }
        } releaser{*this, *slot};
        return fn(*free_[*slot]);
    }

    // Runs `fn` inside one transaction: committed when it returns a value, rolled back when it
    // returns an error, so a failed request changes nothing.
    template <class T>
    Result<T> Transaction(const std::function<Result<T>(SqlConnection&)>& fn) {
        return With<T>([&](SqlConnection& c) -> Result<T> {
            auto begin = c.Exec(c.dialect() == Dialect::Sqlite ? "BEGIN IMMEDIATE" : "BEGIN");
            if (!begin.ok()) return begin.error();
            // A step (or the commit) that throws is undone too before the exception goes on,
            // or the connection would stay inside the transaction.
            try {
                Result<T> r = fn(c);
                if (!r.ok()) {
                    (void)c.Exec("ROLLBACK");
                    return r;
                }
                auto commit = c.Exec("COMMIT");
                if (!commit.ok()) {
                    (void)c.Exec("ROLLBACK");
                    return commit.error();
                }
                return r;
            } catch (...) {
                (void)c.Exec("ROLLBACK");
                throw;
            }
        });
    }

    Dialect dialect() const { return dialect_; }

private:
    Result<std::size_t> Acquire();
    void Release(std::size_t slot);

    ConnectionFactory factory_;
    const Dialect dialect_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<std::unique_ptr<SqlConnection>> free_;
    std::vector<bool> busy_;
};

}  // namespace ludo::server
