#pragma once

// The ads of one run of the app and their rules: an app-open ad once, interstitials before a game
// starts from the menu, rewarded videos the player asks for, banners inside popups. Each kind has a
// per-run cap (11 until the remote configuration's "IntPerSession", "BanPerSession" and
// "RewPerSession" arrive). Bought ad removal ("REMOVE_ADS" = "TRUE") stops app-open ads,
// interstitials and banners; a rewarded video the player asks for still plays, since it is the
// player's own choice and pays a reward. While no age is stored the network is not initialised;
// an age under 13 makes every request child-directed.
//
// One per process (Create once, Instance anywhere; Reset for tests): the counts are per run, not
// per scene. The ad overlay the player sees is the game's: a presenter registered by it shows a
// loaded interstitial or app-open ad and reports its close.

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "game/account/PlayerData.h"
#include "services/ads/AdNetwork.h"

namespace ludo {

namespace services {
class RemoteConfigService;
}

class AdsManager {
public:
    using Action = std::function<void()>;
    // Shows a full-screen ad of that kind and calls closed once when the player closed it.
    using Presenter = std::function<void(services::AdKind kind, bool childDirected, Action closed)>;

    static constexpr int kDefaultCap = 11;
    static constexpr int kChildAge = 13;  // ages below get child-directed requests

    // network, player: not owned. A later call (a menu built again, maybe on a new central state)
    // keeps the run's counts and points the manager at the given network and player.
    // settings: where the age question stores "USERAGE" (the engine's); null: the player's store.
    static AdsManager& Create(services::AdNetwork& network, PlayerData& player,
                              engine::SettingsStore* settings = nullptr);
    static AdsManager* Instance();
    static void Reset();

    AdsManager(services::AdNetwork& network, PlayerData& player, engine::SettingsStore* settings = nullptr);

    int InterstitialPerSession = kDefaultCap, BannerPerSession = kDefaultCap, RewardedPerSession = kDefaultCap;
    int bannerShown = 0, interstitialShown = 0, rewardedShown = 0;
    bool IsInitialized = false;
    bool OpenAppShownInSession = false;
    bool InterstitialShown = false;  // an interstitial is on screen
    Action OnOpenAppDone;
    bool internetReachable = true;

    bool RemoveAds() const;
    bool ChildDirected() const;
    int UserAge() const;  // the stored "USERAGE", -1 when none

    // Registers the remote defaults and fetches, once per run; the caps follow when the fetch
    // succeeds. config must outlive the manager's run (the app's service does).
    void FetchCaps(services::RemoteConfigService& config);
    // Reads the caps from the remote values (cut to whole numbers).
    void ApplyCaps(services::RemoteConfigService& config);

    // Initialises the network once the age gate is passed; then the app-open ad of the run.
    void InitialiseAll();
    void SetPresenter(Presenter presenter) { presenter_ = std::move(presenter); }

    void ShowInterstitial(Action onFailure, Action onClose);
    // Rewarded: the caller plays it (the rewarded overlay); this counts it against the cap.
    // False (nothing counted) when the cap is reached or the network is not ready.
    bool TakeRewarded();

    // Banner slot 0 or 1 in a rectangle; callback(shown) once.
    void ShowAdaptiveBanner(int slot, const services::AdRect& where, std::function<void(bool)> callback);
    void HideAdaptiveBanner(int slot);
    void HideAllBanners();
    bool BannerUp(int slot) const { return bannerUp_[static_cast<std::size_t>(slot & 1)]; }
    // Banner slots that are up right now get told when they go (ad removal).
    std::function<void()> onBannersHidden;

private:
    void ShowAppOpen();
    services::AdNetwork* network_;
    PlayerData* player_;
    engine::SettingsStore* settings_;
    Presenter presenter_;
    std::array<bool, 2> bannerUp_{};
    bool capsFetched_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ludo
