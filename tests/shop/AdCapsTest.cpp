// The ad caps come from the server's remote configuration: a cap of 1 there lets one interstitial
// of the run show.
#include <gtest/gtest.h>

#include "engine/settings/SettingsStore.h"
#include "game/ads/AdsManager.h"
#include "services/ServerConnection.h"
#include "services/ads/StandInAdNetwork.h"
#include "tests/server/support/TestServer.h"
#include "tests/services/Pump.h"

namespace ludo {
namespace {

TEST(AdCaps, ARemoteCapOfOneFromTheServerStopsTheSecondInterstitial) {
    test::TestServer server("sqlite", [](server::ServerConfig& c) { c.remoteConfig["IntPerSession"] = 1; });
    engine::MainThreadQueue queue;
    services::ServerConnection connection(testing::Into(queue), {"127.0.0.1", server.port()});
    engine::MemorySettingsStore settings;
    settings.SetInt("USERAGE", 40);
    PlayerData player;
    player.AttachStores(&settings);
    services::StandInAdNetwork network;
    AdsManager ads(network, player, &settings);
    ads.InitialiseAll();
    ads.FetchCaps(*connection.services().remoteConfig);
    ASSERT_TRUE(testing::PumpUntil(queue, [&] { return ads.InterstitialPerSession != AdsManager::kDefaultCap; }));
    EXPECT_EQ(ads.InterstitialPerSession, 1);
    EXPECT_EQ(ads.BannerPerSession, 22) << "the server's default";
    int shown = 0, refused = 0;
    for (int i = 0; i < 2; ++i) ads.ShowInterstitial([&] { ++refused; }, [&] { ++shown; });
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(refused, 1);
}

}  // namespace
}  // namespace ludo
