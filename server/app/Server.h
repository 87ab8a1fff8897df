#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "server/backend/Api.h"
#include "server/core/Clock.h"
#include "server/core/Config.h"
#include "server/core/Metrics.h"
#include "server/net/Beast.h"
#include "server/net/Transport.h"
#include "server/realtime/Hub.h"
#include "server/store/Store.h"

namespace ludo::server {

class RealtimeBridge;
class Broker;

// The whole `ludo-server`, put together: storage, the HTTP backend, the room service and the
// sockets of one port. Sockets and the room service run on one network thread; storage runs on
// `config.workers` worker threads and password hashing on `config.hashThreads` threads of its
// own, so that none of them blocks the others.
class Server {
public:
    // Opens the database (migrating it), sets up the identity providers and binds the port;
    // nothing runs yet. A bad setting is a 400 error.
    static Result<std::unique_ptr<Server>> Create(const ServerConfig& config, std::unique_ptr<Store> store,
                                                  const Clock& clock);
    ~Server();

    std::uint16_t Port() const { return transport_->Port(); }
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

private:
    Server(const ServerConfig& config, std::unique_ptr<Store> store, const Clock& clock);
    // Runs a request on the workers, or on the hashing threads when it hashes a password.
    void SubmitHttp(HttpRequest request, std::function<void(HttpResponse)> done);
    void DoStop();
    void CheckDrained(std::chrono::steady_clock::time_point deadline);
    void SchedulePurge();

    ServerConfig config_;
    std::unique_ptr<Store> store_;
    const Clock& clock_;
    // Sessions still queued in the io_context when it goes report to these two: they are
    // declared before it, so they outlive it.
    Metrics metrics_;
    BufferBudget budget_;
    asio::io_context io_{1};
    asio::thread_pool workers_;
    asio::thread_pool hashPool_;
    std::atomic<std::size_t> hashQueued_{0};
    std::atomic<int> inFlight_{0};
    std::unique_ptr<Broker> broker_;  // several nodes only; outlives the hub
    std::unique_ptr<RealtimeBridge> bridge_;
    std::unique_ptr<Api> api_;
    std::unique_ptr<Hub> hub_;
    std::unique_ptr<Transport> transport_;
    asio::steady_timer drainTimer_;
    asio::steady_timer purgeTimer_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace ludo::server
