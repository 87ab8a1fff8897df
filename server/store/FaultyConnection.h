#pragma once

#include <atomic>
#include <memory>

#include "server/store/SqlConnection.h"

namespace ludo::server {

// Wraps a connection and makes statements fail on command, for tests that walk a failure
// through every storage operation of a request (Boost.Beast's fail_count): armed with n, the
// n-th statement from then on (counted from 0 over every connection sharing the control) fails,
// and so does every later one until disarmed. ROLLBACK always works, or a failed step could
// never be undone.
class FaultyConnection final : public SqlConnection {
public:
    struct Control {
        std::atomic<int> counter{0};
        std::atomic<int> failAt{0};  // 0: off; otherwise the counter value from which on statements fail
        std::atomic<bool> fired{false};

        void Arm(int n) {
            fired = false;
            failAt = counter + n + 1;
        }
        // Disarms; whether a statement failed since Arm.
        bool Disarm() {
            failAt = 0;
            return fired;
        }
    };
    FaultyConnection(std::unique_ptr<SqlConnection> inner, std::shared_ptr<Control> control)
        : inner_(std::move(inner)), control_(std::move(control)) {}

    Dialect dialect() const override { return inner_->dialect(); }
    Result<SqlResult> Exec(std::string_view sql, const std::vector<SqlValue>& params) override {
        // Ending a transaction must still work, or a failed step could never roll back.
        bool control = sql == "ROLLBACK";
        int n = ++control_->counter;
        int at = control_->failAt.load();
        if (!control && at > 0 && n >= at) {
            control_->fired = true;
            return StorageError("injected fault");
        }
        return inner_->Exec(sql, params);
    }
    Status ExecScript(std::string_view sql) override { return inner_->ExecScript(sql); }
    bool Healthy() const override { return inner_->Healthy(); }

private:
    std::unique_ptr<SqlConnection> inner_;
    std::shared_ptr<Control> control_;
};

}  // namespace ludo::server
