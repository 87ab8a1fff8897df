// The rewarded video stand-in on a bare engine: it pays only when watched to its end, closing it
// early or a video that never loaded pays nothing, and the run's cap turns the next one away.
#include "game/ads/RewardedAdStandIn.h"

#include <gtest/gtest.h>

#include "engine/core/Automation.h"
#include "engine/core/Engine.h"
#include "game/ads/AdsManager.h"
#include "game/core/ui/CanvasManager.h"
#include "game/core/ui/Events.h"
#include "services/ads/StandInAdNetwork.h"

namespace ludo {
namespace {

class RewardedAdTest : public ::testing::Test {
protected:
    RewardedAdTest() {
        player_.AttachStores(&settings_);
        settings_.SetInt("USERAGE", 30);
        AdsManager::Create(network_, player_, &settings_).InitialiseAll();
        engine::Node* canvas = engine_.CreateRoot("AdCanvas", 8)->Stretch();
        ad_ = BuildRewardedAdStandIn(canvas, &network_);
        canvas->AddComponent<CanvasManager>();  // subscribes the canvas's popups
        Run(0.1);
    }
    ~RewardedAdTest() override {
        AdsManager::Reset();
        Events::ClearAll();
    }
    void Run(double seconds) {
        for (; seconds > 1e-9; seconds -= 0.02) engine_.Step(std::min(0.02, seconds));
    }
    void Ask() {
        Events::RequestRewardedVideo.Call("<color=yellow>200</color> free coins.", [this] { ++rewards_; },
                                          [this] { ++failures_; });
        Run(0.5);
    }

    engine::MemorySettingsStore settings_;
    PlayerData player_;
    services::StandInAdNetwork network_;
    engine::Engine engine_;
    engine::Automation bot_{engine_};
    RewardedAdStandIn* ad_ = nullptr;
    int rewards_ = 0, failures_ = 0;
};

TEST_F(RewardedAdTest, ItPaysOnlyWhenWatchedToItsEnd) {
    Ask();
    ASSERT_TRUE(bot_.IsActive("AdCanvas/RewardedAd"));
    ASSERT_TRUE(bot_.Tap("AdCanvas/RewardedAd/Frame/Close").ok());
    Run(3);
    EXPECT_EQ(rewards_, 0) << "closed before its end";
    EXPECT_EQ(failures_, 1);

    Ask();
    Run(1);
    EXPECT_EQ(rewards_, 0) << "still playing";
    Run(1.5);
    EXPECT_EQ(rewards_, 1);
    EXPECT_EQ(failures_, 1);
    Run(3);
    EXPECT_EQ(rewards_, 1) << "paid once";

    network_.failLoads = true;
    Ask();
    Run(3);
    EXPECT_EQ(rewards_, 1) << "a video that never loaded";
    EXPECT_EQ(failures_, 2);
}

TEST_F(RewardedAdTest, TheRunsCapTurnsTheNextVideoAway) {
    AdsManager::Instance()->RewardedPerSession = 1;
    Ask();
    Run(3);
    EXPECT_EQ(rewards_, 1);
    Ask();
    EXPECT_EQ(failures_, 1) << "at once, without playing";
    EXPECT_FALSE(bot_.IsActive("AdCanvas/RewardedAd"));
    Run(3);
    EXPECT_EQ(rewards_, 1);
}

}  // namespace
}  // namespace ludo
