#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace ludo::server {

// A token bucket: `ratePerSecond` tokens arrive each second, at most `burst` are kept.
// A rate of 0 means no limit. Not thread-safe on its own.
class TokenBucket {
public:
    TokenBucket() = default;
    TokenBucket(double ratePerSecond, double burst) : rate_(ratePerSecond), burst_(burst), tokens_(burst) {}

    // Takes `count` tokens at `nowMs`; false (taking none) when the bucket holds fewer.
    bool Take(std::int64_t nowMs, double count = 1);

private:
    double rate_ = 0;
    double burst_ = 0;
    double tokens_ = 0;
    std::int64_t lastMs_ = 0;
};

// One bucket per key (an address or an account), safe to use from any thread. Keys that have
// been idle long enough to be full again are dropped, so memory stays bounded by active keys.
class KeyedRateLimiter {
public:
    KeyedRateLimiter(double ratePerSecond, double burst) : rate_(ratePerSecond), burst_(burst) {}
    bool Take(const std::string& key, std::int64_t nowMs, double count = 1);

private:
    struct Entry {
        TokenBucket bucket;
        std::int64_t lastMs = 0;
    };
    double rate_, burst_;
    std::mutex mutex_;
    std::unordered_map<std::string, Entry> buckets_;
    std::int64_t lastSweepMs_ = 0;
};

}  // namespace ludo::server
