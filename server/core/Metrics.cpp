#include "server/core/Metrics.h"

#include <sstream>

namespace ludo::server {

void Metrics::ObserveLatency(double seconds) {
    std::size_t i = 0;
    while (i < kBuckets.size() && seconds > kBuckets[i]) ++i;
    ++buckets_[i];
    ++latencyCount_;
    // The sum is kept in whole microseconds so that it can be an integer atomic; 0.5 s adds
    // 500000, and Render divides by 1e6 again.
    latencySumMicros_ += static_cast<std::int64_t>(seconds * 1e6);
}

void Metrics::AddGauge(std::string name, std::string help, std::function<double()> read) {
    std::lock_guard lock(gaugesMutex_);
    gauges_.push_back({std::move(name), std::move(help), std::move(read)});
}

std::string Metrics::Render() const {
    std::ostringstream out;
    auto metric = [&](const char* name, const char* type, const char* help, std::int64_t v) {
        out << "# HELP " << name << ' ' << help << "\n# TYPE " << name << ' ' << type << '\n'
            << name << ' ' << v << '\n';
    };
    metric("ludo_http_connections", "gauge", "Open HTTP connections.", httpConnections.load());
    metric("ludo_ws_connections", "gauge", "Open realtime connections.", wsConnections.load());
    metric("ludo_http_requests_total", "counter", "HTTP requests answered.", httpRequests.load());
    metric("ludo_http_errors_total", "counter", "HTTP requests answered with an error.", httpErrors.load());
    metric("ludo_rate_limited_total", "counter", "Requests and messages refused by a rate limit.", rateLimited.load());
    metric("ludo_events_relayed_total", "counter", "Room events delivered to members.", eventsRelayed.load());
    metric("ludo_events_forged_total", "counter", "Room events dropped for a forged sender.", eventsForged.load());
    metric("ludo_events_duplicate_total", "counter", "Room events sent again that had been taken already.", eventsDuplicate.load());
    metric("ludo_events_illegal_total", "counter", "Match events and roll requests the rules of the match refused.", eventsIllegal.load());
    metric("ludo_ws_messages_total", "counter", "Realtime messages received.", wsMessages.load());
    metric("ludo_ws_bad_frames_total", "counter", "Realtime connections closed for a bad frame.", wsBadFrames.load());
    metric("ludo_ws_frames_sent_total", "counter", "Realtime frames written.", wsFramesSent.load());
    metric("ludo_ws_writes_total", "counter", "Socket writes of realtime frames (several frames share one).", wsWrites.load());
    metric("ludo_push_sent_total", "counter", "Push messages accepted for delivery.", pushSent.load());
    metric("ludo_push_delivered_total", "counter", "Push messages written to a device.", pushDelivered.load());
    metric("ludo_logins_total", "counter", "Successful logins.", logins.load());
    metric("ludo_ws_slow_dropped_total", "counter", "Realtime connections dropped for unread output.", wsSlowDropped.load());
    metric("ludo_ws_hello_timeouts_total", "counter", "Realtime connections closed for no hello in time.", wsHelloTimeouts.load());
    metric("ludo_connections_refused_total", "counter", "Connections and upgrades refused by a limit.", connectionsRefused.load());
    metric("ludo_room_history_trimmed_total", "counter", "Room frames dropped from resume history by a limit.", historyTrimmed.load());
    metric("ludo_password_hash_refused_total", "counter", "Logins refused because the hashing queue was full.", hashRefused.load());
    metric("ludo_password_hashes_total", "counter", "Argon2id hashes made or checked.", passwordHashes.load());
    metric("ludo_handler_errors_total", "counter", "Requests and messages whose handler failed.", handlerErrors.load());
    metric("ludo_cluster_forwarded_total", "counter", "Members' messages sent to their room's node.", clusterForwarded.load());
    metric("ludo_cluster_tunnels_total", "counter", "Members joined to a room on another node.", clusterTunnels.load());
    metric("ludo_cluster_gaps_total", "counter", "Room links ended for a message lost between nodes.", clusterGaps.load());

    out << "# HELP ludo_http_request_duration_seconds HTTP request latency.\n"
        << "# TYPE ludo_http_request_duration_seconds histogram\n";
    std::int64_t cumulative = 0;
    for (std::size_t i = 0; i < kBuckets.size(); ++i) {
        cumulative += buckets_[i].load();
        out << "ludo_http_request_duration_seconds_bucket{le=\"" << kBuckets[i] << "\"} " << cumulative << '\n';
    }
    cumulative += buckets_[kBuckets.size()].load();
    out << "ludo_http_request_duration_seconds_bucket{le=\"+Inf\"} " << cumulative << '\n'
        << "ludo_http_request_duration_seconds_sum " << static_cast<double>(latencySumMicros_.load()) / 1e6 << '\n'
        << "ludo_http_request_duration_seconds_count " << latencyCount_.load() << '\n';

    std::lock_guard lock(gaugesMutex_);
    for (const auto& g : gauges_) {
        out << "# HELP " << g.name << ' ' << g.help << "\n# TYPE " << g.name << " gauge\n"
            << g.name << ' ' << g.read() << '\n';
    }
    return out.str();
}

}  // namespace ludo::server
