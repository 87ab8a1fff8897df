#include "game/economy/RewardClock.h"

#include <algorithm>
#include <cstdio>

namespace ludo {

namespace {

// Days since 1970-01-01 of a civil date, and back (Howard Hinnant's algorithms).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

bool Digits(std::string_view text, std::size_t at, std::size_t count, int& out) {
    if (at + count > text.size()) return false;
    out = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        out = out * 10 + (text[i] - '0');
    }
    return true;
}

constexpr std::int64_t kEpochDays = 719162;  // days from 0001-01-01 to 1970-01-01

}  // namespace

RewardWait WaitUntil(std::int64_t nowTicks, std::int64_t dueTicks) {
    RewardWait wait;
    if (dueTicks > nowTicks)
        wait.totalSeconds = (dueTicks - nowTicks + engine::kTicksPerSecond - 1) / engine::kTicksPerSecond;
    wait.hours = static_cast<int>(wait.totalSeconds / 3600);
    wait.minutes = static_cast<int>(wait.totalSeconds / 60 % 60);
    wait.seconds = static_cast<int>(wait.totalSeconds % 60);
    return wait;
}

std::string TwoDigits(long long value) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%02lld", std::max(0LL, value));
    return buffer;
}

std::string ClockText(const RewardWait& w) {
    return TwoDigits(w.hours) + ":" + TwoDigits(w.minutes) + ":" + TwoDigits(w.seconds);
}

std::string HmsText(const RewardWait& w) {
    return TwoDigits(w.hours) + "h " + TwoDigits(w.minutes) + "m " + TwoDigits(w.seconds) + "s";
}

std::optional<std::int64_t> ParseTicks(std::string_view text) {
    if (text.empty() || text.size() > 19) return std::nullopt;
    std::int64_t ticks = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        ticks = ticks * 10 + (c - '0');
    }
    return ticks;
}

std::int64_t PreviousLocalMidnightUtc(const engine::WallClock& clock) {
    const std::int64_t utc = clock.UtcTicks();
    const std::int64_t local = clock.LocalTicks();
    return utc - local % kTicksPerDay;
}

std::string RoundTripText(std::int64_t utcTicks) {
    const std::int64_t days = utcTicks / kTicksPerDay;
    const std::int64_t inDay = utcTicks % kTicksPerDay;
    std::int64_t y = 0;
    unsigned m = 0, d = 0;
    CivilFromDays(days - kEpochDays, y, m, d);
    const long long seconds = inDay / engine::kTicksPerSecond;
    const long long fraction = inDay % engine::kTicksPerSecond;
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02uT%02lld:%02lld:%02lld.%07lldZ", static_cast<long long>(y), m, d,
                  seconds / 3600, seconds / 60 % 60, seconds % 60, fraction);
    return buffer;
}

std::optional<std::int64_t> ParseRoundTrip(std::string_view text) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!Digits(text, 0, 4, year) || text.size() < 19 || text[4] != '-' || !Digits(text, 5, 2, month) || text[7] != '-' ||
        !Digits(text, 8, 2, day) || text[10] != 'T' || !Digits(text, 11, 2, hour) || text[13] != ':' ||
        !Digits(text, 14, 2, minute) || text[16] != ':' || !Digits(text, 17, 2, second))
        return std::nullopt;
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    std::size_t at = 19;
    std::int64_t fraction = 0;
    if (at < text.size() && text[at] == '.') {
        ++at;
        std::int64_t scale = engine::kTicksPerSecond;
        const std::size_t start = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            scale /= 10;
            fraction += (text[at] - '0') * scale;
            ++at;
        }
        if (at == start) return std::nullopt;
    }
    std::int64_t offset = 0;
    if (at < text.size() && text[at] == 'Z') {
        ++at;
    } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        const int sign = text[at] == '+' ? 1 : -1;
        int oh = 0, om = 0;
        if (!Digits(text, at + 1, 2, oh) || at + 3 >= text.size() || text[at + 3] != ':' || !Digits(text, at + 4, 2, om))
            return std::nullopt;
        offset = sign * (std::int64_t{oh} * 3600 + om * 60) * engine::kTicksPerSecond;
        at += 6;
    }
    if (at != text.size()) return std::nullopt;
    const std::int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kEpochDays;
    return days * kTicksPerDay + (std::int64_t{hour} * 3600 + minute * 60 + second) * engine::kTicksPerSecond + fraction -
           offset;
}

}  // namespace ludo
