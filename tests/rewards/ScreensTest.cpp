// The wheel, the free rewards and the daily calendar on a bare engine with the wallet display and
// the rewarded-ad stand-in: a spin turns onto the sector it paid, the wallet pays once when the coins
// land, a kill while the wheel turns still pays once, a bought spin takes its coins once, the ad
// ladder stops after its fifth step, and the top row's badges count what is ready.
#include <gtest/gtest.h>

#include "engine/core/Automation.h"
#include "engine/core/Engine.h"
#include "game/ads/RewardedAdStandIn.h"
#include "game/core/startup/StartupScene.h"
#include "game/core/ui/CanvasManager.h"
#include "game/core/ui/Events.h"
#include "game/economy/screens/DailyRewardsPopup.h"
#include "game/economy/screens/EconomyScreens.h"
#include "game/economy/screens/FortuneWheelScreen.h"
#include "game/economy/screens/FreeRewardsPopup.h"
#include "game/economy/screens/RewardScreens.h"
#include "game/economy/screens/RewardsTopRow.h"
#include "services/ads/StandInAdNetwork.h"
#include "tests/economy/Fixture.h"
#include "tests/economy/ScreensFixture.h"

namespace ludo {
namespace {

using testing::CrashableStore;
constexpr std::int64_t kHour = 3600 * engine::kTicksPerSecond;

class RewardScreensTest : public testing::ScreensOnAKillableStore {
protected:
    RewardScreensTest() { Build(); }
    ~RewardScreensTest() override {
        engine_.reset();  // before the ad network it holds
        Events::ClearAll();
        RewardBadges::ResetRun();
    }

    // A fresh app on the saved settings: the reward screens, the top row, the wallet, the popups.
    void Build() override {
        EconomyContext ctx = NewApp(9);
        engine::Node* canvas = engine_->CreateRoot("MenuCanvas")->Stretch();
        badges_ = BuildRewardsTopRow(canvas, ctx, {0, 700});
        screens_ = BuildRewardScreens(*engine_, ctx);
        BuildEconomyScreens(*engine_, ctx);
        engine::Node* ads = engine_->CreateRoot("AdCanvas", 8)->Stretch();
        BuildRewardedAdStandIn(ads, &network_);
        ads->AddComponent<CanvasManager>();
        BuildPopupCanvas(*engine_);
        StartBot();
    }
    void Tap(const std::string& path) { ASSERT_TRUE(bot_->Tap(path).ok()) << path; }
    bool Active(const std::string& path) { return bot_->IsActive(path); }
    int Spins() { return FortuneWheel(player(), testing::ShippedConfig().fortuneWheel, *clock_).Spins(); }
    FortuneWheelManager& wheel() { return *screens_.wheel; }
    void OpenWheel() {
        Events::RequestFortuneWheel.Call();
        Run(0.1);
    }

    services::StandInAdNetwork network_;
    RewardScreens screens_;
    RewardBadges* badges_ = nullptr;
};

TEST_F(RewardScreensTest, TheFirstSpinIsFreeAndTheWheelStopsOnThePaidSector) {
    OpenWheel();
    ASSERT_EQ(Spins(), 1) << "the first free token is granted when the wheel opens";
    const int coins = player().Coins(), gems = player().Gems();
    Tap("RewardScreens/FortuneWheel/Spin");
    ASSERT_TRUE(wheel().spinning());
    EXPECT_EQ(Spins(), 0);
    EXPECT_FALSE(Active("RewardScreens/FortuneWheel/Back")) << "no way back while the wheel turns";
    Run(1.5);
    const double mid = wheel().wheelAngle();
    EXPECT_GT(mid, 200);
    Run(2.1);
    ASSERT_FALSE(wheel().spinning());
    const WheelSpin spin = *wheel().lastSpin();
    const int count = static_cast<int>(testing::ShippedConfig().fortuneWheel.Sectors.size());
    EXPECT_EQ(SectorUnderPointer(wheel().wheelAngle(), count), spin.sector);
    EXPECT_GT(wheel().wheelAngle(), mid);
    Run(3);  // the reward lands
    EXPECT_EQ(player().Coins(), coins + (spin.currency == Currency::Coins ? spin.amount : 0));
    EXPECT_EQ(player().Gems(), gems + (spin.currency == Currency::Gems ? spin.amount : 0));
    EXPECT_TRUE(Wallet(player()).Owed().empty());
    EXPECT_TRUE(Active("RewardScreens/FortuneWheel/Back"));
    EXPECT_TRUE(Active("RewardScreens/FortuneWheel/NextTurnTimerWrapper"));
    EXPECT_EQ(bot_->ReadText("RewardScreens/FortuneWheel/NextTurnTimerWrapper/Time").value_or(""), "24:00:00") << "the clock stands still here";
}

TEST_F(RewardScreensTest, KilledMidSpinAndRestartedThePrizeIsPaidExactlyOnce) {
    OpenWheel();
    const int coins = player().Coins(), gems = player().Gems();
    Tap("RewardScreens/FortuneWheel/Spin");
    Run(1.2);
    const WheelSpin spin = *wheel().lastSpin();
    KillAndRestart();  // the wallet display of the new run pays what was owed
    const int wantCoins = coins + (spin.currency == Currency::Coins ? spin.amount : 0);
    const int wantGems = gems + (spin.currency == Currency::Gems ? spin.amount : 0);
    EXPECT_EQ(player().Coins(), wantCoins);
    EXPECT_EQ(player().Gems(), wantGems);
    OpenWheel();
    EXPECT_EQ(Spins(), 0) << "the free token is not granted again";
    Run(5);
    KillAndRestart();
    Run(1);
    EXPECT_EQ(player().Coins(), wantCoins);
    EXPECT_EQ(player().Gems(), wantGems);
}

TEST_F(RewardScreensTest, ABoughtSpinTakesItsCoinsOnceAndAShortfallOffersCoinsInstead) {
    OpenWheel();
    Tap("RewardScreens/FortuneWheel/Spin");
    Run(7);
    player().SetCoins(250);
    Tap("RewardScreens/FortuneWheel/BuySpin");
    Run(0.6);
    EXPECT_TRUE(Active("EconomyPopups/Shortfall")) << "fewer coins than a spin costs";
    EXPECT_EQ(player().Coins(), 250);
    EXPECT_EQ(Spins(), 0);
    Tap("EconomyPopups/Shortfall/Frame/Later");
    Run(0.6);

    player().SetCoins(1000);
    Tap("RewardScreens/FortuneWheel/BuySpin");
    Run(0.6);
    ASSERT_TRUE(Active("PopupCanvas/PopupConfirm"));
    EXPECT_EQ(player().Coins(), 1000) << "nothing is taken before the confirmation";
    Tap("PopupCanvas/PopupConfirm/Frame/Confirm");
    Run(0.6);
    EXPECT_EQ(player().Coins(), 700);
    EXPECT_EQ(Spins(), 1);
    // Holding a token the buy and ad buttons rest.
    EXPECT_FALSE(bot_->Tap("RewardScreens/FortuneWheel/BuySpin").ok() && player().Coins() != 700);
    EXPECT_EQ(player().Coins(), 700);
    EXPECT_FALSE(Active("RewardScreens/FortuneWheel/NextTurnTimerWrapper"));
}

TEST_F(RewardScreensTest, AWatchedAdGivesOneSpin) {
    OpenWheel();
    Tap("RewardScreens/FortuneWheel/Spin");
    Run(7);
    Tap("RewardScreens/FortuneWheel/FreeSpin");
    Run(0.5);
    EXPECT_TRUE(Active("AdCanvas/RewardedAd"));
    EXPECT_EQ(Spins(), 0);
    Run(2.5);
    EXPECT_EQ(Spins(), 1);
    EXPECT_EQ(network_.shown(services::AdKind::kRewarded), 1);
}

// The event's order: the offer, the action on reward, the action on failure; exactly one runs.
TEST_F(RewardScreensTest, TheAdStandInRunsTheRewardWhenWatchedAndTheFailureWhenClosed) {
    int rewarded = 0, failed = 0;
    Events::RequestRewardedVideo.Call("<color=yellow>5</color> gems.", [&] { ++rewarded; }, [&] { ++failed; });
    Run(0.5);
    EXPECT_EQ(bot_->ReadText("AdCanvas/RewardedAd/Frame/Info").value_or(""), "Watch a small video to earn 5 gems.");
    Run(2.5);
    EXPECT_EQ(rewarded, 1);
    EXPECT_EQ(failed, 0);
    Events::RequestRewardedVideo.Call("x", [&] { ++rewarded; }, [&] { ++failed; });
    Run(0.8);
    Tap("AdCanvas/RewardedAd/Frame/Close");
    Run(3);
    EXPECT_EQ(rewarded, 1);
    EXPECT_EQ(failed, 1);
}

TEST_F(RewardScreensTest, TheFreeGiftAndTheAdLadderPayThroughThePopupAndTheLadderStops) {
    Events::RequestFreeRewards.Call();
    Run(0.6);
    const int coins = player().Coins();
    Tap("RewardScreens/FreeRewards/Frame/Gift/Collect");
    Run(3);
    EXPECT_EQ(player().Coins(), coins + 200);
    EXPECT_EQ(bot_->ReadText("RewardScreens/FreeRewards/Frame/Gift/Wait/Timer").value_or(""), "03h 00m 00s") << "the clock stands still here";
    int paid = 0;
    for (int step = 1; step <= 6; ++step) {
        const int before = player().Coins();
        (void)bot_->Tap("RewardScreens/FreeRewards/Frame/Step" + std::to_string(std::min(step, 5)) + "/Watch");
        Run(2.5);  // the stand-in ad
        Run(3.5);  // the second's wait and the flight
        paid += player().Coins() - before;
        if (step <= 5) {
            EXPECT_GT(player().Coins(), before) << "step " << step;
        }
    }
    EXPECT_EQ(paid, 250 + 300 + 400 + 500 + 1000) << "the sixth ad pays nothing";
    EXPECT_FALSE(Active("RewardScreens/FreeRewards/Frame/Step5/Watch"));
    EXPECT_TRUE(Active("RewardScreens/FreeRewards/Frame/Step5/Done"));
    clock_->Advance(24 * kHour);
    Run(0.5);
    EXPECT_TRUE(Active("RewardScreens/FreeRewards/Frame/Step1/Watch")) << "the ladder after its reset";
}

TEST_F(RewardScreensTest, TheDailyPopupClaimsTheDayOfTheStreak) {
    Events::RequestDailyRewards.Call();
    Run(0.6);
    EXPECT_EQ(bot_->ReadText("RewardScreens/DailyRewards/Frame/Status").value_or(""), "You can claim your reward!");
    const int coins = player().Coins();
    Tap("RewardScreens/DailyRewards/Frame/Claim");
    Run(3);
    EXPECT_EQ(player().Coins(), coins + testing::ShippedConfig().dailyRewards[0].amount);
    EXPECT_EQ(bot_->ReadText("RewardScreens/DailyRewards/Frame/Got/Text").value_or(""), "You got 250 Coins!");
    EXPECT_TRUE(Active("RewardScreens/DailyRewards/Frame/Day1/Claimed"));
    EXPECT_FALSE(Active("RewardScreens/DailyRewards/Frame/Claim"));
    clock_->Advance(25 * kHour);
    Run(0.1);
    EXPECT_TRUE(Active("RewardScreens/DailyRewards/Frame/Today2"));
}

TEST_F(RewardScreensTest, TheTopRowCountsWhatIsReady) {
    Run(0.3);
    RewardBadges::Counts c = badges_->counts();
    EXPECT_EQ(c.wheel, 1);
    EXPECT_EQ(c.freeRewards, 6);
    EXPECT_EQ(c.daily, 1);
    FreeRewards(player(), testing::ShippedConfig(), *clock_).CollectGift();
    DailyRewards(player(), testing::ShippedConfig().dailyRewards, *clock_).Claim();
    Run(0.3);
    c = badges_->counts();
    EXPECT_EQ(c.freeRewards, 5);
    EXPECT_EQ(c.daily, 0);
    EXPECT_FALSE(Active("MenuCanvas/TopRow/DailyRewards/Badge"));
    EXPECT_EQ(bot_->ReadText("MenuCanvas/TopRow/DailyRewardsCaption/Text").value_or(""), "24:00:00");
}

}  // namespace
}  // namespace ludo
