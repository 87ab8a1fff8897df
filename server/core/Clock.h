#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace ludo::server {

// Wall-clock time in milliseconds since the Unix epoch (UTC). Every expiry and "updated at" time
// of the server comes from here, so tests can move time by hand.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t NowMs() const = 0;
};

class SystemClock final : public Clock {
public:
    std::int64_t NowMs() const override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    }
};

// Stands still until moved. Thread-safe.
class ManualClock final : public Clock {
public:
    explicit ManualClock(std::int64_t nowMs) : now_(nowMs) {}
    std::int64_t NowMs() const override { return now_.load(); }
    void Advance(std::int64_t ms) { now_ += ms; }

private:
    std::atomic<std::int64_t> now_;
};

}  // namespace ludo::server
