#pragma once

#include <array>

#include "services/ads/AdNetwork.h"

namespace ludo::services {

// The local stand-in for the ad network until a real one plugs in: every ad loads at once (or, with
// failLoads, none does: `ludo --ads-mode fail`), a rewarded ad reports itself watched to its end,
// other ads report closed; a banner is taken in its slot until hidden. What the player sees while
// an "ad" runs is the game's (a labelled stand-in overlay or banner).
class StandInAdNetwork final : public AdNetwork {
public:
    void Initialise(Done done) override;
    void Load(AdKind kind, Done done) override;
    bool IsLoaded(AdKind kind) const override;
    void Show(AdKind kind, std::function<void(engine::Status, bool rewarded)> done) override;
    void ShowBanner(int slot, const AdRect& where, Done done) override;
    void HideBanner(int slot) override;

    int shown(AdKind kind) const { return shown_[static_cast<std::size_t>(kind)]; }
    bool bannerUp(int slot) const { return banners_[static_cast<std::size_t>(slot & 1)]; }
    bool failLoads = false;

private:
    bool initialised_ = false;
    std::array<bool, 4> loaded_{};
    std::array<int, 4> shown_{};
    std::array<bool, 2> banners_{};
};

}  // namespace ludo::services
