#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>

namespace engine {

// Calendar time as the game stores it: "ticks" of 100 ns since 0001-01-01 00:00:00.
// Reward clocks and generated ids are built from it, so tests replace it with a fixed clock.
class WallClock {
public:
    virtual ~WallClock() = default;
    virtual std::int64_t UtcTicks() const = 0;
    virtual std::int64_t LocalTicks() const = 0;
};

// Ticks between 0001-01-01 and the Unix epoch.
inline constexpr std::int64_t kUnixEpochTicks = 621355968000000000LL;
inline constexpr std::int64_t kTicksPerSecond = 10'000'000LL;

class SystemWallClock final : public WallClock {
public:
    std::int64_t UtcTicks() const override {
        using namespace std::chrono;
        auto since = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
        return kUnixEpochTicks + since / 100;
    }
    std::int64_t LocalTicks() const override {
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        return UtcTicks() + static_cast<std::int64_t>(local.tm_gmtoff) * kTicksPerSecond;
    }
};

// A clock that stands still until moved; for tests.
class FixedWallClock final : public WallClock {
public:
    explicit FixedWallClock(std::int64_t utcTicks, std::int64_t localOffsetTicks = 0)
        : utc_(utcTicks), offset_(localOffsetTicks) {}
    std::int64_t UtcTicks() const override { return utc_; }
    std::int64_t LocalTicks() const override { return utc_ + offset_; }
    void Advance(std::int64_t ticks) { utc_ += ticks; }

private:
    std::int64_t utc_;
    std::int64_t offset_;
};

}  // namespace engine
