#include "game/ads/AdsManager.h"

#include <cmath>

#include <spdlog/spdlog.h>

#include "services/config/RemoteConfigService.h"

namespace ludo {

using services::AdKind;

namespace {
std::unique_ptr<AdsManager>& Slot() {
    static std::unique_ptr<AdsManager> manager;
    return manager;
}
}  // namespace

AdsManager& AdsManager::Create(services::AdNetwork& network, PlayerData& player, engine::SettingsStore* settings) {
    if (!Slot()) Slot() = std::make_unique<AdsManager>(network, player, settings);
    Slot()->network_ = &network;
    Slot()->player_ = &player;
    Slot()->settings_ = settings;
    return *Slot();
}
AdsManager* AdsManager::Instance() { return Slot().get(); }
void AdsManager::Reset() { Slot().reset(); }

AdsManager::AdsManager(services::AdNetwork& network, PlayerData& player, engine::SettingsStore* settings)
    : network_(&network), player_(&player), settings_(settings) {}

bool AdsManager::RemoveAds() const { return player_->GetKeyValue(StoredKeys::REMOVE_ADS_KEY) == "TRUE"; }

int AdsManager::UserAge() const {
    engine::SettingsStore* store = settings_ ? settings_ : player_->localStore();
    return store ? store->GetInt("USERAGE", -1) : -1;
}

bool AdsManager::ChildDirected() const {
    const int age = UserAge();
    return age > 0 && age < kChildAge;
}

void AdsManager::FetchCaps(services::RemoteConfigService& config) {
    if (capsFetched_) return;
    capsFetched_ = true;
    config.SetDefaults({{"BanPerSession", 22}, {"IntPerSession", 22}, {"RewPerSession", 22}});
    auto alive = alive_;
    config.FetchAndActivate([this, alive, &config](engine::Status status) {
        if (!*alive) return;
        if (!status.ok()) {
            spdlog::warn("Retrieval hasn't finished. {}", status.ToString());
            return;
        }
        ApplyCaps(config);
    });
}

void AdsManager::ApplyCaps(services::RemoteConfigService& config) {
    auto whole = [&](const char* key, int fallback) {
        return static_cast<int>(std::trunc(config.GetNumber(key, fallback)));
    };
    BannerPerSession = whole("BanPerSession", BannerPerSession);
    InterstitialPerSession = whole("IntPerSession", InterstitialPerSession);
    RewardedPerSession = whole("RewPerSession", RewardedPerSession);
    spdlog::info("Ad caps: banners {}, interstitials {}, rewarded {}", BannerPerSession, InterstitialPerSession,
                 RewardedPerSession);
}

void AdsManager::InitialiseAll() {
    if (IsInitialized) return;
    if (UserAge() <= 0) return;  // the age gate comes first
    auto alive = alive_;
    network_->Initialise([this, alive](engine::Status status) {
        if (!*alive) return;
        if (!status.ok()) {
            spdlog::warn("The ad network did not initialise: {}", status.ToString());
            return;
        }
        IsInitialized = true;
        ShowAppOpen();
    });
}

void AdsManager::ShowAppOpen() {
    auto done = [this] {
        OpenAppShownInSession = true;
        if (OnOpenAppDone) OnOpenAppDone();
    };
    if (OpenAppShownInSession || !IsInitialized || RemoveAds() || !internetReachable) return done();
    OpenAppShownInSession = true;  // one app-open phase per run, whatever happens next
    auto alive = alive_;
    network_->Load(AdKind::kAppOpen, [this, alive, done](engine::Status status) {
        if (!*alive) return;
        if (!status.ok() || InterstitialShown || !presenter_) return done();
        network_->Show(AdKind::kAppOpen, [](engine::Status, bool) {});
        presenter_(AdKind::kAppOpen, ChildDirected(), done);
    });
}

void AdsManager::ShowInterstitial(Action onFailure, Action onClose) {
    auto fail = [onFailure] {
        if (onFailure) onFailure();
    };
    if (interstitialShown >= InterstitialPerSession || RemoveAds() || !internetReachable || !IsInitialized)
        return fail();
    auto alive = alive_;
    network_->Load(AdKind::kInterstitial, [this, alive, fail, onClose](engine::Status status) {
        if (!*alive) return;
        // Still allowed when it arrives: ad removal may have been bought meanwhile.
        if (!status.ok() || RemoveAds() || !network_->IsLoaded(AdKind::kInterstitial)) return fail();
        ++interstitialShown;
        InterstitialShown = true;
        network_->Show(AdKind::kInterstitial, [](engine::Status, bool) {});
        auto closed = [this, alive, onClose] {
            if (!*alive) return;
            InterstitialShown = false;
            if (onClose) onClose();
        };
        if (presenter_) presenter_(AdKind::kInterstitial, ChildDirected(), closed);
        else closed();
    });
}

bool AdsManager::TakeRewarded() {
    if (rewardedShown >= RewardedPerSession || !internetReachable) return false;
    ++rewardedShown;
    return true;
}

void AdsManager::ShowAdaptiveBanner(int slot, const services::AdRect& where, std::function<void(bool)> callback) {
    const auto k = static_cast<std::size_t>(slot & 1);
    if (bannerShown >= BannerPerSession || !IsInitialized || RemoveAds() || !internetReachable) {
        if (callback) callback(false);
        return;
    }
    HideAdaptiveBanner(slot);
    auto alive = alive_;
    network_->ShowBanner(slot & 1, where, [this, alive, k, callback](engine::Status status) {
        if (!*alive) return;
        if (status.ok() && !RemoveAds()) {
            ++bannerShown;
            bannerUp_[k] = true;
        }
        if (callback) callback(bannerUp_[k]);
    });
}

void AdsManager::HideAdaptiveBanner(int slot) {
    const auto k = static_cast<std::size_t>(slot & 1);
    if (!bannerUp_[k]) return;
    network_->HideBanner(slot & 1);
    bannerUp_[k] = false;
}

void AdsManager::HideAllBanners() {
    HideAdaptiveBanner(0);
    HideAdaptiveBanner(1);
    if (onBannersHidden) onBannersHidden();
}

}  // namespace ludo
