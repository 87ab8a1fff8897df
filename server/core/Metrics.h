#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace ludo::server {

// The server's counters, rendered in the Prometheus text format at /metrics. Counters and gauges
// are atomics so any thread may bump them; gauges that belong to the network thread are read
// through callbacks that run when /metrics is served (on that thread).
class Metrics {
public:
    std::atomic<std::int64_t> httpConnections{0};      // open HTTP connections (gauge)
    std::atomic<std::int64_t> wsConnections{0};        // open realtime connections (gauge)
    std::atomic<std::int64_t> httpRequests{0};         // requests answered (counter)
    std::atomic<std::int64_t> httpErrors{0};           // requests answered with 4xx or 5xx (counter)
    std::atomic<std::int64_t> rateLimited{0};          // requests and messages refused by a rate limit
    std::atomic<std::int64_t> eventsRelayed{0};        // room event deliveries to members (counter)
    std::atomic<std::int64_t> eventsForged{0};         // room events dropped for a forged sender id
    std::atomic<std::int64_t> eventsDuplicate{0};      // room events sent again after a resume, already taken
    std::atomic<std::int64_t> eventsIllegal{0};        // match events and roll requests the rules refused
    std::atomic<std::int64_t> wsMessages{0};           // realtime messages received
    std::atomic<std::int64_t> wsBadFrames{0};          // connections closed for a bad frame
    std::atomic<std::int64_t> wsFramesSent{0};         // realtime frames written
    std::atomic<std::int64_t> wsWrites{0};             // socket writes carrying them
    std::atomic<std::int64_t> pushSent{0};             // push messages stored for delivery
    std::atomic<std::int64_t> pushDelivered{0};        // push messages written to a connection
    std::atomic<std::int64_t> logins{0};
    std::atomic<std::int64_t> wsSlowDropped{0};     // connections dropped for output they did not read
    std::atomic<std::int64_t> wsHelloTimeouts{0};   // connections closed for saying no hello in time
    std::atomic<std::int64_t> connectionsRefused{0};  // connections and upgrades refused by a limit
    std::atomic<std::int64_t> historyTrimmed{0};    // room frames dropped from what resumes replay
    std::atomic<std::int64_t> hashRefused{0};       // logins refused because the hashing queue was full
    std::atomic<std::int64_t> passwordHashes{0};    // Argon2id hashes made or checked
    std::atomic<std::int64_t> handlerErrors{0};     // requests and messages whose handler failed (500)
    std::atomic<std::int64_t> clusterForwarded{0};  // members' messages sent to their room's node
    std::atomic<std::int64_t> clusterTunnels{0};    // members joined to a room on another node
    std::atomic<std::int64_t> clusterGaps{0};       // tunnels ended for a message lost between nodes

    // Records the latency of one HTTP request.
    void ObserveLatency(double seconds);

    // Extra gauges computed on demand ("ludo_rooms", ...).
    void AddGauge(std::string name, std::string help, std::function<double()> read);

    std::string Render() const;

private:
    static constexpr std::array<double, 12> kBuckets{0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                     0.05,   0.1,   0.25,   0.5,   1.0,  2.5};
    std::array<std::atomic<std::int64_t>, kBuckets.size() + 1> buckets_{};
    std::atomic<std::int64_t> latencyCount_{0};
    std::atomic<std::int64_t> latencySumMicros_{0};

    struct Gauge {
        std::string name, help;
        std::function<double()> read;
    };
    mutable std::mutex gaugesMutex_;
    std::vector<Gauge> gauges_;
};

}  // namespace ludo::server
