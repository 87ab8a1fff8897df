#pragma once

// How long a popup's banners keep it open when it closes: a banner that showed stays up at least
// 10 seconds (5 for a short hide) from when it appeared; a banner that failed adds no wait. Plain
// times in seconds since the app started.

#include <algorithm>
#include <array>

namespace ludo {

class BannerHold {
public:
    static constexpr double BannerTimeLong = 10, BannerTimeShort = 5;

    // The answer of slot k's request at `now`.
    void Answered(int slot, bool shown, double now) {
        TimeAdShownAt[static_cast<std::size_t>(slot & 1)] = shown ? now : now - BannerTimeLong;
        AnyRequestServed = true;
    }
    // When the banners may go, for a hide asked for at `now`.
    double TargetTime(bool shortHide, double now) const {
        const double dif = shortHide ? BannerTimeShort : BannerTimeLong;
        return std::max(now, std::max(TimeAdShownAt[0], TimeAdShownAt[1]) + dif);
    }
    void Reset(double now) {
        TimeAdShownAt = {now - BannerTimeLong, now - BannerTimeLong};
        AnyRequestServed = false;
    }

    std::array<double, 2> TimeAdShownAt{-BannerTimeLong, -BannerTimeLong};
    bool AnyRequestServed = false;
};

}  // namespace ludo
