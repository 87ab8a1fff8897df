#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>

#include <boost/asio/basic_waitable_timer.hpp>

namespace ludo::server {

// The clock the realtime time-outs run on (keep-alive, hello deadline, close deadline, paused
// seats, lobby updates): the steady clock plus an offset that only tests move, so that a
// time-out happens without waiting for it. The offset is one for the whole process.
struct TimerClock {
    using duration = std::chrono::steady_clock::duration;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<TimerClock>;
    static constexpr bool is_steady = true;

    static time_point now() noexcept {
        return time_point(std::chrono::steady_clock::now().time_since_epoch() + duration(Offset().load()));
    }
    // Moves every timer's time forward (tests). Timers that fall due fire once the network
    // thread next wakes; post it something to wake it now.
    static void Advance(duration by) { Offset() += by.count(); }
    static bool Moved() { return Offset().load() != 0; }

private:
    static std::atomic<rep>& Offset() {
        static std::atomic<rep> offset{0};
        return offset;
    }
};

// Once a test has moved the clock, the network thread sleeps at most 10 ms at a time, so that
// it sees timers that a later move made due; with the clock unmoved it waits as Asio does.
struct TimerWaitTraits {
    static TimerClock::duration to_wait_duration(const TimerClock::duration& d) {
        return TimerClock::Moved() ? std::min<TimerClock::duration>(d, std::chrono::milliseconds(10)) : d;
    }
    static TimerClock::duration to_wait_duration(const TimerClock::time_point& t) {
        return to_wait_duration(t - TimerClock::now());
    }
};

using RealtimeTimer = boost::asio::basic_waitable_timer<TimerClock, TimerWaitTraits>;

}  // namespace ludo::server
