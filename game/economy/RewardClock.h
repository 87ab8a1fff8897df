#pragma once

// Time helpers of the reward clocks (wheel, free gift, ad ladder, daily calendar). Every stored time
// is the device's UTC time in ticks (100 ns since 0001-01-01), so a time-zone change or a
// daylight-saving switch neither shortens nor lengthens a wait; only the ad ladder's period starts
// at the player's local midnight, stored as the UTC instant of that midnight.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/time/WallClock.h"

namespace ludo {

inline constexpr std::int64_t kTicksPerHour = 3600 * engine::kTicksPerSecond;
inline constexpr std::int64_t kTicksPerDay = 24 * kTicksPerHour;

// A wait, rounded up to whole seconds; all zero once over.
struct RewardWait {
    std::int64_t totalSeconds = 0;
    int hours = 0, minutes = 0, seconds = 0;
    bool done() const { return totalSeconds <= 0; }
};
RewardWait WaitUntil(std::int64_t nowTicks, std::int64_t dueTicks);

// "07" (at least two digits, never negative).
std::string TwoDigits(long long value);
// "{0:00}:{1:00}:{2:00}"
std::string ClockText(const RewardWait& wait);
// "{0:00}h {1:00}m {2:00}s"
std::string HmsText(const RewardWait& wait);

// Decimal ticks as stored; nullopt for anything else (empty, signs, letters).
std::optional<std::int64_t> ParseTicks(std::string_view text);

// The UTC instant of the last local midnight at or before now.
std::int64_t PreviousLocalMidnightUtc(const engine::WallClock& clock);

// The round-trip text of a UTC time, "2026-12-24T00:25:00.0000000Z".
std::string RoundTripText(std::int64_t utcTicks);
// Reads that form back; an offset ("+01:00") instead of "Z" is taken into account. nullopt when it
// does not read.
std::optional<std::int64_t> ParseRoundTrip(std::string_view text);

}  // namespace ludo
