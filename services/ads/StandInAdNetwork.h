#pragma once

#include <array>

#include "services/ads/AdNetwork.h"

namespace ludo::services {

// The local stand-in for the ad network until a real one plugs in: every ad loads at once, a
// rewarded ad reports itself watched to its end, other ads report closed; banners are refused.
// What the player sees while an "ad" runs is the game's (a labelled stand-in overlay).
class StandInAdNetwork final : public AdNetwork {
public:
    void Initialise(Done done) override;
    void Load(AdKind kind, Done done) override;
    bool IsLoaded(AdKind kind) const override;
    void Show(AdKind kind, std::function<void(engine::Status, bool rewarded)> done) override;
    void ShowBanner(int slot, const AdRect& where, Done done) override;
    void HideBanner(int slot) override;

    int shown(AdKind kind) const { return shown_[static_cast<std::size_t>(kind)]; }

private:
    bool initialised_ = false;
    std::array<bool, 4> loaded_{};
    std::array<int, 4> shown_{};
};

}  // namespace ludo::services
