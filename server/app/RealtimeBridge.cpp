#include "server/app/RealtimeBridge.h"

#include <spdlog/spdlog.h>

#include "server/core/Log.h"

namespace ludo::server {

namespace {

// What runs on a pool or the network thread outside a request must not throw: an exception
// would leave the thread's run loop and end the process. It is logged and `fn` counts as failed.
template <typename F>
bool Guarded(const char* what, F&& fn) noexcept {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        spdlog::error("{} threw error={}", what, LogValue(e.what()));
    } catch (...) {
        spdlog::error("{} threw", what);
    }
    return false;
}

}  // namespace

void RealtimeBridge::ToHub(std::function<void(Hub&)> fn) {
    asio::post(io_, [this, fn = std::move(fn)] {
        if (hub_) Guarded("realtime notice", [&] { fn(*hub_); });
    });
}

void RealtimeBridge::Deliver(const std::string& accountId, std::int64_t id, const std::string& payload) {
    ToHub([accountId, id, payload](Hub& hub) { hub.DeliverPush(accountId, id, payload); });
}

void RealtimeBridge::EndSession(const std::string& sessionHash) {
    ToHub([sessionHash](Hub& hub) { hub.EndSession(sessionHash); });
}

void RealtimeBridge::EndAccount(const std::string& accountId) {
    ToHub([accountId](Hub& hub) { hub.EndAccount(accountId); });
}

void RealtimeBridge::FetchPending(const std::string& accountId, std::function<void(std::vector<StoredPush>)> done) {
    ++inFlight_;
    asio::post(workers_, [this, accountId, done = std::move(done)]() mutable {
        std::vector<StoredPush> items;
        Guarded("pending push read", [&] {
            auto list = store_.PendingPush(accountId, clock_.NowMs(), 200);
            if (!list.ok())
                spdlog::error("pending push read failed account={} error={}", accountId, LogValue(list.error().message));
            else items = std::move(*list);
        });
        asio::post(io_, [this, done = std::move(done), items = std::move(items)]() mutable {
            Guarded("pending push delivery", [&] { done(std::move(items)); });
            --inFlight_;
        });
    });
}

void RealtimeBridge::Ack(const std::string& accountId, std::vector<std::int64_t> ids) {
    ++inFlight_;
    asio::post(workers_, [this, accountId, ids = std::move(ids)] {
        Guarded("push ack", [&] {
            auto r = store_.AckPush(accountId, ids);
            if (!r.ok()) spdlog::error("push ack failed account={} error={}", accountId, LogValue(r.error().message));
        });
        --inFlight_;
    });
}

void RealtimeBridge::SessionAlive(const std::string& sessionHash, std::function<void(bool, bool)> done) {
    ++inFlight_;
    asio::post(workers_, [this, sessionHash, done = std::move(done)]() mutable {
        bool failed = true, alive = false;
        Guarded("session check", [&] {
            auto found = store_.FindSession(sessionHash, clock_.NowMs());
            if (!found.ok()) spdlog::error("session check failed error={}", LogValue(found.error().message));
            failed = !found.ok();
            alive = found.ok() && found->has_value();
        });
        asio::post(io_, [this, done = std::move(done), alive, failed] {
            Guarded("session check answer", [&] { done(alive, failed); });
            --inFlight_;
        });
    });
}

void RealtimeBridge::KeepDiceRecord(DiceRecord record) {
    ++inFlight_;
    asio::post(workers_, [this, record = std::move(record)] {
        Guarded("dice record", [&] {
            auto kept = store_.KeepDiceRecord(record.hash, DiceRecordJson(record).dump(), record.members, clock_.NowMs());
            if (!kept.ok()) spdlog::error("dice record not kept hash={} error={}", record.hash, LogValue(kept.error().message));
        });
        --inFlight_;
    });
}

}  // namespace ludo::server
