#include "game/social/FriendStatus.h"

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace ludo {

namespace {

constexpr std::int64_t kMinuteMs = 60'000;
constexpr std::int64_t kHourMs = 60 * kMinuteMs;

// The number as the status texts print it: rounded half away from zero, nothing for zero.
std::string Whole(double value) {
    const long long n = std::llround(value);
    return n == 0 ? std::string() : std::to_string(n);
}

}  // namespace

std::string FriendStatusText(bool online, std::optional<std::int64_t> elapsedMs) {
    if (online) return " is Online";
    if (!elapsedMs) return "";
    const std::int64_t e = *elapsedMs;
    const double hours = static_cast<double>(e) / static_cast<double>(kHourMs);
    if (e >= 12 * kHourMs && e <= 24 * kHourMs) return "Last seen earlier today";
    if (e >= 2 * kHourMs && e <= 12 * kHourMs) return "Last seen " + Whole(hours) + " hours ago";
    if (e > kHourMs && e < 2 * kHourMs) return "Last seen " + Whole(hours) + " hour ago";
    if (e < kHourMs) return "Last seen " + Whole(static_cast<double>((e < 0 ? 0 : e) / kMinuteMs)) + " Minutes ago";
    return "";
}

std::string FriendStatusText(const PlayerFriend& f, std::int64_t nowMs) {
    std::optional<std::int64_t> elapsed;
    if (auto seen = ParseUtcMs(f.LastSeen)) elapsed = nowMs - *seen;
    return FriendStatusText(f.isOnline, elapsed);
}

std::optional<std::int64_t> ParseUtcMs(std::string_view iso) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    const std::string text(iso);
    char tail = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3d%c", &y, &mo, &d, &h, &mi, &s, &ms, &tail) == 8 &&
        tail == 'Z') {
    } else if (ms = 0, std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) == 7 &&
                           tail == 'Z') {
    } else {
        return std::nullopt;
    }
    using namespace std::chrono;
    const year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    if (!date.ok()) return std::nullopt;
    const auto days = sys_days{date}.time_since_epoch();
    return duration_cast<milliseconds>(days).count() + ((h * 60 + mi) * 60 + s) * 1000LL + ms;
}

std::string FormatUtc(std::int64_t ms) {
    const std::time_t t = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms % 1000));
    return buf;
}

bool FilterKeeps(std::string_view name, std::string_view filter) {
    if (name.empty()) return false;
    auto lower = [](std::string_view s) {
        std::string out(s);
        for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return out;
    };
    return lower(name).find(lower(filter)) != std::string::npos;
}

}  // namespace ludo
