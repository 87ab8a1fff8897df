#include "server/app/RealtimeBridge.h"

#include <spdlog/spdlog.h>

#include "server/core/Log.h"

namespace ludo::server {

void RealtimeBridge::ToHub(std::function<void(Hub&)> fn) {
    asio::post(io_, [this, fn = std::move(fn)] {
        if (hub_) fn(*hub_);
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
        auto list = store_.PendingPush(accountId, clock_.NowMs(), 200);
        if (!list.ok()) spdlog::error("pending push read failed account={} error={}", accountId, LogValue(list.error().message));
        std::vector<StoredPush> items = list.ok() ? std::move(*list) : std::vector<StoredPush>{};
        asio::post(io_, [this, done = std::move(done), items = std::move(items)]() mutable {
            done(std::move(items));
            --inFlight_;
        });
    });
}

void RealtimeBridge::Ack(const std::string& accountId, std::vector<std::int64_t> ids) {
    ++inFlight_;
    asio::post(workers_, [this, accountId, ids = std::move(ids)] {
        auto r = store_.AckPush(accountId, ids);
        if (!r.ok()) spdlog::error("push ack failed account={} error={}", accountId, LogValue(r.error().message));
        --inFlight_;
    });
}

void RealtimeBridge::SessionAlive(const std::string& sessionHash, std::function<void(bool, bool)> done) {
    ++inFlight_;
    asio::post(workers_, [this, sessionHash, done = std::move(done)]() mutable {
        auto found = store_.FindSession(sessionHash, clock_.NowMs());
        if (!found.ok()) spdlog::error("session check failed error={}", LogValue(found.error().message));
        const bool failed = !found.ok(), alive = found.ok() && found->has_value();
        asio::post(io_, [this, done = std::move(done), alive, failed] {
            done(alive, failed);
            --inFlight_;
        });
    });
}

}  // namespace ludo::server
