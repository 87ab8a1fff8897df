#include "server/core/RateLimiter.h"

#include <algorithm>

namespace ludo::server {

bool TokenBucket::Take(std::int64_t nowMs, double count) {
    if (rate_ <= 0) return true;
    if (lastMs_ != 0 && nowMs > lastMs_) {
        tokens_ = std::min(burst_, tokens_ + rate_ * static_cast<double>(nowMs - lastMs_) / 1000.0);
    }
    if (nowMs > lastMs_ || lastMs_ == 0) lastMs_ = nowMs;
    if (tokens_ < count) return false;
    tokens_ -= count;
    return true;
}

bool KeyedRateLimiter::Take(const std::string& key, std::int64_t nowMs, double count) {
    if (rate_ <= 0) return true;
    std::lock_guard lock(mutex_);
    const auto refillMs = static_cast<std::int64_t>(burst_ / rate_ * 1000.0) + 1000;
    if (nowMs - lastSweepMs_ > refillMs && buckets_.size() > 1024) {
        std::erase_if(buckets_, [&](const auto& kv) { return nowMs - kv.second.lastMs > refillMs; });
        lastSweepMs_ = nowMs;
    }
    auto [it, inserted] = buckets_.try_emplace(key);
    if (inserted) it->second.bucket = TokenBucket(rate_, burst_);
    it->second.lastMs = nowMs;
    return it->second.bucket.Take(nowMs, count);
}

}  // namespace ludo::server
