#pragma once

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <functional>
#include <memory>
#include <thread>
#include <utility>  // Asio 1.74 needs std::exchange declared before its coroutine headers

namespace ludo::net {

// Hands a piece of work to the thread that owns the callers (the engine's main thread, between
// frames). Must be callable from any thread.
using Deliver = std::function<void(std::function<void()>)>;

// The one background thread of the client: every socket of every service does its I/O here, and
// every answer is handed back through `Deliver`, so callers see it on their own thread, one at a
// time. Nothing else of the game runs here.
class NetworkThread {
public:
    explicit NetworkThread(Deliver deliver);
    // Stops the thread; I/O still in flight is abandoned and its callbacks never run.
    ~NetworkThread();
    NetworkThread(const NetworkThread&) = delete;
    NetworkThread& operator=(const NetworkThread&) = delete;

    boost::asio::io_context& io() { return io_; }
    // Runs `answer` on the callers' thread (called on the network thread by the transports).
    void DeliverToCaller(std::function<void()> answer) { deliver_(std::move(answer)); }

private:
    Deliver deliver_;
    boost::asio::io_context io_;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
    std::thread thread_;
};

}  // namespace ludo::net
