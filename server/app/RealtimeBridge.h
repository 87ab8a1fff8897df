#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "server/backend/Api.h"
#include "server/core/Clock.h"
#include "server/net/Beast.h"
#include "server/realtime/Hub.h"
#include "server/store/Store.h"

namespace ludo::server {

// Carries calls between the backend's worker threads and the room service's network thread,
// both ways: the backend's notices (a push message stored, a session ended) are posted to the
// hub; the hub's storage calls (pending pushes, acknowledgements, is a session alive) run on a
// worker and answer on the network thread. Every call that is out counts in `inFlight`, so a
// stopping server waits for it.
class RealtimeBridge final : public RealtimeSink, public RealtimeStore {
public:
    RealtimeBridge(asio::io_context& io, asio::thread_pool& workers, Store& store, const Clock& clock,
                   std::atomic<int>& inFlight)
        : io_(io), workers_(workers), store_(store), clock_(clock), inFlight_(inFlight) {}

    // The hub is made after the bridge (it needs the bridge as its store); calls that reach
    // the network thread before it exists are dropped.
    void SetHub(Hub* hub) { hub_ = hub; }

    // RealtimeSink, from worker threads.
    void Deliver(const std::string& accountId, std::int64_t id, const std::string& payload) override;
    void EndSession(const std::string& sessionHash) override;
    void EndAccount(const std::string& accountId) override;

    // RealtimeStore, from the network thread.
    void FetchPending(const std::string& accountId, std::function<void(std::vector<StoredPush>)> done) override;
    void Ack(const std::string& accountId, std::vector<std::int64_t> ids) override;
    void SessionAlive(const std::string& sessionHash, std::function<void(bool alive, bool failed)> done) override;
    void KeepDiceRecord(DiceRecord record) override;

private:
    // Runs `fn` on the network thread with the hub, if there is one.
    void ToHub(std::function<void(Hub&)> fn);

    asio::io_context& io_;
    asio::thread_pool& workers_;
    Store& store_;
    const Clock& clock_;
    std::atomic<int>& inFlight_;
    Hub* hub_ = nullptr;
};

}  // namespace ludo::server
