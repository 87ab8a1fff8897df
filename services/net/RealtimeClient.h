#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>

namespace ludo::net {

using Json = nlohmann::json;

// A client of the realtime endpoint (/v1/realtime): one WebSocket, its I/O on a background
// thread, incoming messages queued for the caller. Methods are thread-safe.
class RealtimeClient {
public:
    RealtimeClient();
    ~RealtimeClient();

    // Connects and upgrades; false (with a reason) when that fails.
    bool Connect(const std::string& host, std::uint16_t port, std::string* error = nullptr);

    void Send(const Json& message);
    void SendText(const std::string& text);

    // The next message, or nothing when none came within `timeout`.
    std::optional<Json> Next(std::chrono::milliseconds timeout);
    // The first queued or incoming message that satisfies `match`; it is removed, the others
    // stay queued in order.
    std::optional<Json> WaitFor(const std::function<bool(const Json&)>& match,
                                std::chrono::milliseconds timeout);
    std::optional<Json> WaitType(const std::string& type, std::chrono::milliseconds timeout);

    // Sends hello and waits for "welcome" (or "resumed"/"resume_failed" when resuming).
    std::optional<Json> Hello(
        const std::string& token, const std::string& version, double backgroundTimeout = 0,
        const std::optional<std::pair<std::string, std::int64_t>>& resume = std::nullopt);

    // A normal close: the server takes it as leaving.
    void Close();
    // Cuts the TCP connection without a close frame, as a dying or suspended device does.
    void Drop();

    bool closed() const { return closed_; }
    int closeCode() const { return closeCode_; }
    // The highest room sequence number received ("rs"); what a resume starts after.
    std::int64_t lastRs() const { return lastRs_; }
    std::size_t queued() const;

private:
    struct Impl;
    void ReadLoop();
    void DoWrite();
    std::unique_ptr<Impl> impl_;
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<Json> inbox_;
    std::atomic<bool> closed_{false};
    std::atomic<int> closeCode_{0};
    std::atomic<std::int64_t> lastRs_{0};
    std::thread thread_;
};

}  // namespace ludo::net
