// The ad controller's rules over the stand-in network: the remote caps, ad removal, the banners'
// minimum time, and rewarded videos that pay only when watched to their end.
#include "game/ads/AdsManager.h"

#include <gtest/gtest.h>

#include "engine/settings/SettingsStore.h"
#include "game/ads/BannerHold.h"
#include "services/ads/StandInAdNetwork.h"
#include "services/config/RemoteConfigService.h"

namespace ludo {
namespace {

using services::AdKind;

// Remote values as the server would hand them.
class FixedConfig final : public services::RemoteConfigService {
public:
    std::map<std::string, double> values;
    void SetDefaults(const std::map<std::string, double>& d) override {
        for (const auto& [k, v] : d) values.emplace(k, v);
    }
    void FetchAndActivate(services::Done done) override { done(engine::Status::Ok()); }
    double GetNumber(const std::string& key, double fallback) const override {
        auto it = values.find(key);
        return it == values.end() ? fallback : it->second;
    }
};

struct Ads {
    engine::MemorySettingsStore settings;
    PlayerData player;
    services::StandInAdNetwork network;
    AdsManager ads{network, player};
    int closes = 0, failures = 0;
    Ads() {
        player.AttachStores(&settings);
        settings.SetInt("USERAGE", 25);
        ads.SetPresenter([this](AdKind, bool, AdsManager::Action closed) { closed(); });
        ads.InitialiseAll();
    }
    void Interstitial() {
        ads.ShowInterstitial([this] { ++failures; }, [this] { ++closes; });
    }
};

TEST(Ads, ARemoteCapOfOneLetsOnlyTheFirstInterstitialOfTheRunShow) {
    Ads a;
    FixedConfig config;
    config.values = {{"IntPerSession", 1.7}, {"BanPerSession", 3}, {"RewPerSession", 2}};
    a.ads.FetchCaps(config);
    EXPECT_EQ(a.ads.InterstitialPerSession, 1) << "cut to a whole number";
    a.Interstitial();
    a.Interstitial();
    EXPECT_EQ(a.closes, 1);
    EXPECT_EQ(a.failures, 1);
    EXPECT_EQ(a.network.shown(AdKind::kInterstitial), 1);
    EXPECT_TRUE(a.ads.TakeRewarded());
    EXPECT_TRUE(a.ads.TakeRewarded());
    EXPECT_FALSE(a.ads.TakeRewarded()) << "the third rewarded video passes the cap of 2";
}

TEST(Ads, WithoutRemoteConfigurationTheTwelfthInterstitialFails) {
    Ads a;
    for (int i = 0; i < 12; ++i) a.Interstitial();
    EXPECT_EQ(a.closes, 11);
    EXPECT_EQ(a.failures, 1);
}

TEST(Ads, AdRemovalStopsInterstitialsBannersAndAppOpenButNotTheRewardedVideosAsked) {
    Ads a;
    EXPECT_EQ(a.network.shown(AdKind::kAppOpen), 1) << "one app-open ad when the network starts";
    bool banner = false;
    a.ads.ShowAdaptiveBanner(0, {}, [&](bool shown) { banner = shown; });
    EXPECT_TRUE(banner);
    a.player.SetKeyValue(StoredKeys::REMOVE_ADS_KEY, "TRUE");
    a.ads.HideAllBanners();
    EXPECT_FALSE(a.network.bannerUp(0));
    a.Interstitial();
    EXPECT_EQ(a.failures, 1);
    EXPECT_EQ(a.closes, 0);
    a.ads.ShowAdaptiveBanner(1, {}, [&](bool shown) { banner = shown; });
    EXPECT_FALSE(banner);
    EXPECT_TRUE(a.ads.TakeRewarded());
}

TEST(Ads, NothingShowsBeforeTheAgeIsKnownAndAFailedLoadRunsTheFailure) {
    engine::MemorySettingsStore settings;
    PlayerData player;
    player.AttachStores(&settings);
    services::StandInAdNetwork network;
    AdsManager ads{network, player};
    ads.InitialiseAll();
    EXPECT_FALSE(ads.IsInitialized);
    settings.SetInt("USERAGE", 9);
    network.failLoads = true;
    ads.InitialiseAll();
    EXPECT_TRUE(ads.IsInitialized);
    EXPECT_TRUE(ads.ChildDirected());
    int failures = 0;
    ads.ShowInterstitial([&] { ++failures; }, [] { ADD_FAILURE() << "closed an ad that never loaded"; });
    EXPECT_EQ(failures, 1);
}

TEST(BannerHoldTest, AShownBannerStaysUpItsMinimumTimeAndAFailedOneAddsNoWait) {
    struct Case {
        const char* what;
        bool shown;
        bool shortHide;
        double hideAt, expected;
    } cases[] = {
        {"shown 3 s ago, long hide", true, false, 3, 10},
        {"shown 3 s ago, short hide", true, true, 3, 5},
        {"shown 12 s ago", true, false, 12, 12},
        {"failed", false, false, 3, 3},
    };
    for (const auto& c : cases) {
        BannerHold hold;
        hold.Reset(0);
        hold.Answered(0, c.shown, 0);
        EXPECT_DOUBLE_EQ(hold.TargetTime(c.shortHide, c.hideAt), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace ludo
