#pragma once

#include <atomic>
#include <memory>

#include "server/store/SqlConnection.h"

namespace ludo::server {

// Wraps a connection and makes statement number `failAt` (counted over all wrapped connections
// sharing `counter`, from 1) and every later one fail, until `failAt` is set to 0. For tests that
// walk a failure through every statement of an operation.
class FaultyConnection final : public SqlConnection {
public:
    struct Control {
        std::atomic<int> counter{0};
        std::atomic<int> failAt{0};
    };
    FaultyConnection(std::unique_ptr<SqlConnection> inner, std::shared_ptr<Control> control)
        : inner_(std::move(inner)), control_(std::move(control)) {}

    Dialect dialect() const override { return inner_->dialect(); }
    Result<SqlResult> Exec(std::string_view sql, const std::vector<SqlValue>& params) override {
        // Ending a transaction must still work, or a failed step could never roll back.
        bool control = sql == "ROLLBACK";
        int n = ++control_->counter;
        int at = control_->failAt.load();
        if (!control && at > 0 && n >= at) return StorageError("injected fault");
        return inner_->Exec(sql, params);
    }
    Status ExecScript(std::string_view sql) override { return inner_->ExecScript(sql); }
    bool Healthy() const override { return inner_->Healthy(); }

private:
    std::unique_ptr<SqlConnection> inner_;
    std::shared_ptr<Control> control_;
};

}  // namespace ludo::server
