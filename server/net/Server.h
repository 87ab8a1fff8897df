#pragma once

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "server/backend/Api.h"
#include "server/core/Clock.h"
#include "server/core/Config.h"
#include "server/core/Metrics.h"
#include "server/net/Beast.h"
#include "server/realtime/Hub.h"
#include "server/store/Store.h"

namespace ludo::server {

class Listener;
class HttpSession;
class WsSession;

// The whole `ludo-server`: one port carrying the HTTP backend and the realtime WebSocket.
// Sockets and the room service run on one network thread; storage and password hashing run on
// `config.workers` worker threads, so neither blocks the rooms.
class Server {
public:
    // Opens the database (migrating it) and binds the port; nothing runs yet.
    static Result<std::unique_ptr<Server>> Create(const ServerConfig& config, std::unique_ptr<Store> store,
                                                  const Clock& clock);
    ~Server();

    std::uint16_t Port() const { return port_; }
    Metrics& metrics() { return metrics_; }
    asio::io_context& io() { return io_; }
    const ServerConfig& config() const { return config_; }

    // Runs the network thread in the caller until Stop() has finished.
    void Run();
    // Runs the network thread in the background (tests).
    void Start();
    // Graceful stop, callable from any thread: no new connections, realtime clients are told
    // the server goes away, answers in progress are finished (their writes are committed),
    // then Run() returns. Start()'s thread is joined by the destructor or Wait().
    void Stop();
    void Wait();

    // Used by the sessions (network thread).
    void SubmitHttp(HttpRequest request, std::function<void(HttpResponse)> done);
    Hub& hub() { return *hub_; }
    BufferBudget& budget() { return budget_; }
    bool stopping() const { return stopping_; }
    void TrackHttp(const std::shared_ptr<HttpSession>& s);
    void UntrackHttp(HttpSession* s);
    // Realtime sessions with frames to send write them in one pass after the handlers already
    // waiting (the reads of this round) have run: what a round queues for one connection
    // leaves in one write.
    void DeferWrite(std::shared_ptr<WsSession> session);

private:
    class Bridge;

    Server(const ServerConfig& config, std::unique_ptr<Store> store, const Clock& clock);
    void DoStop();
    void CheckDrained(std::chrono::steady_clock::time_point deadline);
    void SchedulePurge();
    void FlushWrites();

    ServerConfig config_;
    std::unique_ptr<Store> store_;
    const Clock& clock_;
    Metrics metrics_;
    std::unordered_map<HttpSession*, std::weak_ptr<HttpSession>> httpSessions_;
    asio::io_context io_{1};
    asio::thread_pool workers_;
    asio::thread_pool hashPool_;
    std::atomic<std::size_t> hashQueued_{0};
    BufferBudget budget_;
    std::unique_ptr<Bridge> bridge_;
    std::unique_ptr<Api> api_;
    std::unique_ptr<Hub> hub_;
    std::shared_ptr<Listener> listener_;
    asio::steady_timer drainTimer_;
    asio::steady_timer purgeTimer_;
    std::atomic<int> inFlight_{0};
    std::atomic<bool> stopping_{false};
    std::atomic<bool> stopped_{false};
    std::uint16_t port_ = 0;
    std::vector<std::shared_ptr<WsSession>> pendingWrites_, flushing_;
    bool flushPosted_ = false;
    std::chrono::steady_clock::time_point lastFlush_{};
    std::size_t lastFlushSessions_ = 0;
    asio::steady_timer flushTimer_;
    std::thread thread_;
};

}  // namespace ludo::server
