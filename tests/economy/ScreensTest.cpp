// The economy's screens on a bare engine: the wallet display's counts and flights, a chest opened
// through its slot and popup, a sale, equipping, and the app killed in the middle of an opening.
#include <gtest/gtest.h>

#include "engine/core/Automation.h"
#include "engine/core/Engine.h"
#include "game/core/ui/Events.h"
#include "game/economy/ChestTimers.h"
#include "game/economy/screens/ChestSlots.h"
#include "game/economy/screens/CurrencyController.h"
#include "game/economy/screens/EconomyScreens.h"
#include "game/economy/screens/EquipmentsController.h"
#include "game/economy/screens/OpenChestPopup.h"
#include "tests/economy/Fixture.h"
#include "tests/economy/ScreensFixture.h"

namespace ludo {
namespace {

using testing::CrashableStore;

class EconomyScreensTest : public testing::ScreensOnAKillableStore {
protected:
    EconomyScreensTest() { Build(); }

    // A fresh app on the saved settings: new state, new engine, the economy's screens and slots.
    void Build() override {
        EconomyContext ctx = NewApp(5);
        engine::Node* canvas = engine_->CreateRoot("MenuCanvas")->Stretch();
        slots_ = BuildChestSlots(canvas, ctx, {0, -700});
        equipment_ = BuildEquipmentsPage(canvas, ctx);
        screens_ = BuildEconomyScreens(*engine_, ctx);
        StartBot();
    }
    void Tap(const std::string& path) { ASSERT_TRUE(bot_->Tap(path).ok()) << path; }
    std::string Text(const std::string& path) { return bot_->ReadText(path).value_or("<none>"); }
    Chest AddChest(int kind, int chestState) {
        auto chest = testing::ShippedConfig().CreateChest(kind, *store_, *clock_);
        chest->mId += "-" + std::to_string(player().ChestList().size());
        chest->mState = chestState;
        EXPECT_TRUE(player().AddToChests(*chest));
        Events::RequestChestsUpdate.Call();
        return player().mChestList.back();
    }
    struct Wealth {
        int coins, gems, pieces;
        bool operator==(const Wealth&) const = default;
    };
    Wealth Count() {
        Wealth w{player().Coins(), player().Gems(), 0};
        for (const Dice& d : player().DicesList(testing::ShippedConfig().customDices)) w.pieces += d.mPiecesCount;
        for (const Pawn& p : player().PawnsList(testing::ShippedConfig().customPawns)) w.pieces += p.mPiecesCount;
        return w;
    }
    // What the opening granted, added up.
    Wealth Granted(const ChestOpening& opening) {
        Wealth w{0, 0, 0};
        for (const CardReward& c : opening.cards) {
            w.coins += c.kind == RewardCardKind::Coins ? c.amount : 0;
            w.gems += c.kind == RewardCardKind::Gems ? c.amount : 0;
            w.pieces += c.pieces;
        }
        return w;
    }
    OpenChest* opener() { return engine_->Find("EconomyPopups/OpenChest")->GetComponent<OpenChest>(); }

    ChestController* slots_ = nullptr;
    EquipmentsController* equipment_ = nullptr;
    EconomyScreens screens_;
};

TEST(WalletCounting, CountsInTheStepsOfItsCurrency) {
    auto gems = CurrencyController::CountSteps(10, 67, Currency::Gems);
    ASSERT_EQ(gems.size(), 12u);
    EXPECT_EQ(gems[0], 15);
    EXPECT_EQ(gems[10], 65);
    EXPECT_EQ(gems.back(), 67);
    EXPECT_EQ(CurrencyController::CountSteps(2000, 945, Currency::Coins).back(), 945);
    EXPECT_EQ(CurrencyController::CountSteps(5, 2, Currency::Gems), (std::vector<int>{4, 3, 2}));
    struct Case {
        long long value;
        const char* text;
    };
    for (Case c : {Case{0, "0"}, {5, "05"}, {1234, "1,234"}, {1000000, "1,000,000"}, {57, "57"}})
        EXPECT_EQ(CurrencyController::FormatCounter(c.value), c.text);
}

TEST_F(EconomyScreensTest, TheWalletShowsCoinsAtOnceAndCountsGems) {
    const std::string coins = "WalletCanvas/Wallet/Coins/Amount", gems = "WalletCanvas/Wallet/Gems/Amount";
    EXPECT_EQ(Text(coins), "10,000");
    player().SetCoins(player().Coins() + 1055);
    player().SetGems(player().Gems() + 57);
    Events::RequestCurrencyUpdateUI.Call(true);
    EXPECT_EQ(Text(coins), "11,055");
    engine_->Step(0.011);
    EXPECT_EQ(Text(gems), "15");
    Run(0.5);
    EXPECT_EQ(Text(gems), "67");
    // A change while the display is away shows, uncounted, when it is back.
    screens_.wallet->node()->SetActive(false);
    player().SetGems(3);
    screens_.wallet->node()->SetActive(true);
    EXPECT_EQ(Text(gems), "03");
}

TEST_F(EconomyScreensTest, AFlightPaysWhenItLandsAndTwoFlightsBothPay) {
    Wallet wallet(player());
    player().SetCoins(0);
    ASSERT_TRUE(wallet.Owe("A", Currency::Coins, 300));
    engine::Node* from = engine_->Find("MenuCanvas/ChestSlots/Slot0");
    bool done = false;
    Events::RequesCoinsColectionAnimation.Call(from, 300, [&done] { done = true; });
    Events::RequesCoinsColectionAnimation.Call(from, 40, {});  // every coin is in the air: paid at once
    EXPECT_EQ(player().Coins(), 40);
    Run(0.3);
    EXPECT_EQ(player().Coins(), 40) << "paid before the coins arrive";
    Run(2);
    EXPECT_TRUE(done);
    EXPECT_EQ(player().Coins(), 340);
    EXPECT_TRUE(wallet.Owed().empty());
    EXPECT_EQ(screens_.wallet->IdleCoins(), static_cast<std::size_t>(screens_.wallet->maxCoins));
}

TEST_F(EconomyScreensTest, ADisplayThatOnlyShowsTakesNoCollection) {
    engine::Node* extra = engine_->CreateRoot("Other")->AddChild("Wallet");
    extra->SetActive(false);
    auto* showOnly = extra->AddComponent<CurrencyController>(*state_);
    showOnly->skipAnimationListner = true;
    extra->SetActive(true);
    player().SetGems(0);
    Events::RequesGemsColectionAnimation.Call(extra, 9, {});
    Run(2.5);
    EXPECT_EQ(player().Gems(), 9) << "paid once, by the one display that takes collections";
    EXPECT_EQ(showOnly->IdleGems(), 0u);
}

TEST_F(EconomyScreensTest, AReadyChestOpensFromItsSlotAndEachCardIsGrantedOnce) {
    AddChest(1, kChestReady);
    Run(0.1);
    const Wealth before = Count();
    Tap("MenuCanvas/ChestSlots/Slot0");
    ASSERT_TRUE(opener()->opening);
    const ChestOpening opening = *opener()->opening;
    EXPECT_TRUE(player().ChestList().empty()) << "the chest leaves its slot as the opening starts";
    Run(2.5);
    // The second card, then skip the rest.
    Tap("EconomyPopups/OpenChest");
    Run(1.5);
    Tap("EconomyPopups/OpenChest/Skip");
    Run(8);
    Tap("EconomyPopups/OpenChest/Back");
    Run(0.5);
    const Wealth granted = Granted(opening);
    EXPECT_EQ(Count(), (Wealth{before.coins + granted.coins, before.gems + granted.gems, before.pieces + granted.pieces}));
    EXPECT_TRUE(Wallet(player()).Owed().empty());
    EXPECT_FALSE(bot_->IsActive("EconomyPopups/OpenChest"));
}

TEST_F(EconomyScreensTest, KilledMidOpeningEveryCardIsThereOnceAfterTheRestart) {
    AddChest(2, kChestReady);
    Run(0.1);
    const Wealth before = Count();
    Tap("MenuCanvas/ChestSlots/Slot0");
    const ChestOpening opening = *opener()->opening;
    Run(2.6);  // the first card shown, its reward in the air
    KillAndRestart();
    EXPECT_TRUE(player().ChestList().empty());
    const Wealth granted = Granted(opening);
    const Wealth expected{before.coins + granted.coins, before.gems + granted.gems, before.pieces + granted.pieces};
    EXPECT_EQ(Count(), expected) << "the new wallet display pays what was in the air";
    KillAndRestart();
    EXPECT_EQ(Count(), expected);
}

TEST_F(EconomyScreensTest, AChestWaitsInItsSlotAndBecomesReadyOnTheClock) {
    Chest chest = AddChest(1, kChestLocked);
    Run(0.1);
    EXPECT_EQ(Text("MenuCanvas/ChestSlots/Slot0/Chest/Locked/Timer"), "01h 00m");
    Tap("MenuCanvas/ChestSlots/Slot0");
    Run(1);
    ASSERT_TRUE(bot_->IsActive("EconomyPopups/ChestInfo"));
    Tap("EconomyPopups/ChestInfo/Frame/StartUnlock");
    Run(0.1);
    EXPECT_EQ(player().ChestList()[0].mState, kChestUnlocking);
    Tap("EconomyPopups/ChestInfo/Frame/Close");
    Run(1);
    clock_->Advance(3599 * engine::kTicksPerSecond);
    Run(1.1);
    EXPECT_EQ(Text("MenuCanvas/ChestSlots/Slot0/Chest/Unlocking/Timer"), "00h 00m  01s");
    clock_->Advance(1 * engine::kTicksPerSecond);
    Run(1.1);
    EXPECT_EQ(player().ChestList()[0].mState, kChestReady);
    EXPECT_TRUE(bot_->IsActive("MenuCanvas/ChestSlots/Slot0/Chest/Ready"));
}

TEST_F(EconomyScreensTest, OpeningForGemsWithTooFewOffersTheShopAndChangesNothing) {
    AddChest(1, kChestLocked);
    player().SetGems(5);
    Run(0.1);
    Tap("MenuCanvas/ChestSlots/Slot0");
    Run(1);
    Tap("EconomyPopups/ChestInfo/Frame/OpenByGems");
    Run(1);
    EXPECT_TRUE(bot_->IsActive("EconomyPopups/Shortfall"));
    EXPECT_EQ(player().Gems(), 5);
    EXPECT_EQ(player().ChestList().size(), 1u);
}

TEST_F(EconomyScreensTest, ASaleFromTheTradeTabPaysWhenTheCoinsLand) {
    auto& dices = player().DicesList(testing::ShippedConfig().customDices);
    for (Dice& d : dices)
        if (d.id == 3) d.mPiecesCount = d.mPieces + 3;
    player().UpdateDice();
    player().SetCoins(0);
    equipment_->node()->SetActive(true);
    Events::RequestEquipments.Call(2, false);
    Run(0.1);
    Tap("MenuCanvas/Equipments/TradeView/List/Content/Row0/Dice_Card_3");
    Run(1);
    EXPECT_EQ(Text("EconomyPopups/SalePopup/Frame/Item/Amount"), "195");
    Tap("EconomyPopups/SalePopup/Frame/Sell");
    EXPECT_EQ(player().Coins(), 0);
    Run(3);
    EXPECT_EQ(player().Coins(), 195);
    EXPECT_FALSE(bot_->IsActive("EconomyPopups/SalePopup"));
    EXPECT_TRUE(bot_->IsActive("MenuCanvas/Equipments/TradeView/Empty")) << "nothing left to sell";
}

TEST_F(EconomyScreensTest, TappingEquipsAnUnlockedSkinAndNothingElse) {
    auto& dices = player().DicesList(testing::ShippedConfig().customDices);
    for (Dice& d : dices)
        if (d.id == 4) d.mPiecesCount = d.mPieces;
    player().UpdateDice();
    equipment_->node()->SetActive(true);
    Events::RequestEquipments.Call(0, false);
    Run(0.1);
    Tap("MenuCanvas/Equipments/DiceView/List/Content/Row0/Dice_Card_4");
    EXPECT_EQ(player().DiceIndex(), 4);
    Run(0.1);
    Tap("MenuCanvas/Equipments/DiceView/List/Content/Row0/Dice_Card_1");  // locked
    EXPECT_EQ(player().DiceIndex(), 4);
}

}  // namespace
}  // namespace ludo
