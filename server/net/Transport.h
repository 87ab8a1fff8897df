#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "server/backend/Api.h"
#include "server/core/Config.h"
#include "server/core/Metrics.h"
#include "server/core/Result.h"
#include "server/net/Beast.h"
#include "server/net/SocketPoller.h"
#include "server/realtime/Hub.h"

namespace ludo::server {

class Listener;
class HttpSession;
class WsSession;

// The server's sockets on its network thread: the listener, the HTTP sessions (which hand each
// request to `handler` and write its answer), the realtime sessions (which talk to the hub) and
// the pass that writes what they queued. It owns no storage and no backend: the composition
// root (server/app/Server) gives it those as the hub and the request handler. Sessions may
// outlive it inside the io_context's queue at shutdown: their destructors touch only the
// metrics and the budget, which the root keeps alive longer than the io_context.
class Transport {
public:
    // Runs a request somewhere (a worker thread) and calls `done` on the network thread.
    using HttpHandler = std::function<void(HttpRequest request, std::function<void(HttpResponse)> done)>;

    Transport(asio::io_context& io, const ServerConfig& config, Metrics& metrics, Hub& hub, BufferBudget& budget,
              HttpHandler handler);
    ~Transport();

    Status Bind(const asio::ip::address& address, std::uint16_t port);
    std::uint16_t Port() const { return port_; }
    // Starts accepting connections.
    void Run();
    // Callable from any thread: answers from now on close their connections, upgrades are refused.
    void MarkStopping() { stopping_ = true; }
    // Network thread: no new connections, and HTTP connections waiting for a request close.
    void StopAccepting();
    bool stopping() const { return stopping_; }

    // Used by the sessions (network thread).
    const ServerConfig& config() const { return config_; }
    Metrics& metrics() { return metrics_; }
    Hub& hub() { return hub_; }
    BufferBudget& budget() { return budget_; }
    SocketPoller& poller() { return poller_; }
    void SubmitHttp(HttpRequest request, std::function<void(HttpResponse)> done) { handler_(std::move(request), std::move(done)); }
    // Remembers an HTTP session so that a stop can close it while it waits for a request.
    void TrackHttp(const std::shared_ptr<HttpSession>& s);
    // Realtime sessions with frames to send write them in one pass after the handlers already
    // waiting (the reads of this round) have run: what a round queues for one connection
    // leaves in one write.
    void DeferWrite(std::shared_ptr<WsSession> session);

private:
    void FlushWrites();

    asio::io_context& io_;
    const ServerConfig& config_;
    Metrics& metrics_;
    Hub& hub_;
    BufferBudget& budget_;
    HttpHandler handler_;
    std::shared_ptr<Listener> listener_;
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::vector<std::weak_ptr<HttpSession>> httpSessions_;
    std::size_t httpSweptSize_ = 0;
    std::vector<std::shared_ptr<WsSession>> pendingWrites_, flushing_;
    bool flushPosted_ = false;
    std::chrono::steady_clock::time_point lastFlush_{};
    std::size_t lastFlushSessions_ = 0;
    asio::steady_timer flushTimer_;
    // Last: the realtime sessions it keeps go before the rest of the transport.
    SocketPoller poller_;
};

}  // namespace ludo::server
