// The shop tab on a bare engine with the wallet, the chest popup, the offers and the generic
// popups: gems changed into coins at once, a chest bought for gems opened without taking a slot,
// a shortfall turned into the gem offer, and a kill right after a chest purchase losing nothing.
#include "game/shop/screens/ShopScreens.h"

#include <gtest/gtest.h>

#include "engine/core/Automation.h"
#include "engine/core/Engine.h"
#include "game/core/startup/StartupScene.h"
#include "game/core/ui/Events.h"
#include "game/economy/Wallet.h"
#include "game/economy/screens/EconomyScreens.h"
#include "game/economy/screens/OpenChestPopup.h"
#include "tests/economy/Fixture.h"
#include "tests/economy/ScreensFixture.h"

namespace ludo {
namespace {

using testing::CrashableStore;

class ShopScreensTest : public testing::ScreensOnAKillableStore {
protected:
    ShopScreensTest() { Build(); }
    void Build() override {
        EconomyContext ctx = NewApp(5);
        engine::Node* canvas = engine_->CreateRoot("MenuCanvas")->Stretch();
        engine::Engine* e = engine_.get();
        engine::Node* page = BuildShopPage(canvas, ctx, nullptr, [e](ChestOpening opened) {
            e->Find("EconomyPopups/OpenChest")->GetComponent<OpenChest>()->ShowOpened(std::move(opened));
        });
        BuildEconomyScreens(*engine_, ctx);
        BuildPopupCanvas(*engine_);
        page->SetActive(true);
        StartBot();
    }
    void Tap(const std::string& path) {
        auto tapped = bot_->Tap(path);
        ASSERT_TRUE(tapped.ok()) << tapped.ToString();
        Run(0.6);
    }
    void Confirm() { Tap("PopupCanvas/PopupConfirm/Frame/Confirm"); }
};

TEST_F(ShopScreensTest, FourHundredGemsBecomeFiftyThousandCoinsAtOnce) {
    player().SetGems(1000);
    const int coins = player().Coins();
    Tap("MenuCanvas/Shop/Coins1/Buy");
    EXPECT_EQ(player().Gems(), 1000) << "nothing changes before the confirmation";
    Confirm();
    EXPECT_EQ(player().Gems(), 600);
    EXPECT_EQ(player().Coins(), coins + 50000);
    EXPECT_TRUE(Wallet(player()).Owed().empty()) << "no flight: the coins are there";
}

TEST_F(ShopScreensTest, TheFiveHundredGemChestOpensAKindFourChestAndLeavesTheSlotsAlone) {
    player().SetGems(700);
    const auto slots = player().ChestList().size();
    Tap("MenuCanvas/Shop/Chest4/Buy");
    Confirm();
    auto* opener = engine_->Find("EconomyPopups/OpenChest")->GetComponent<OpenChest>();
    ASSERT_TRUE(opener->opening.has_value());
    EXPECT_EQ(opener->opening->chest.mType, 4);
    EXPECT_EQ(player().ChestList().size(), slots);
    EXPECT_EQ(player().Gems(), 200) << "the price is taken; the chest's gems are owed until they land";
}

TEST_F(ShopScreensTest, AShortfallOpensTheGemOfferAndChangesNothing) {
    struct Case {
        const char* button;
    } cases[] = {{"MenuCanvas/Shop/Chest3/Buy"}, {"MenuCanvas/Shop/Coins1/Buy"}};
    for (const auto& c : cases) {
        player().SetGems(150);
        const int coins = player().Coins();
        Tap(c.button);
        EXPECT_TRUE(bot_->IsActive("EconomyPopups/Shortfall")) << c.button;
        EXPECT_EQ(bot_->ReadText("EconomyPopups/Shortfall/Frame/Offer").value_or(""), "500 gems");
        EXPECT_EQ(player().Gems(), 150);
        EXPECT_EQ(player().Coins(), coins);
        Tap("EconomyPopups/Shortfall/Frame/Later");
    }
}

TEST_F(ShopScreensTest, KilledRightAfterAChestPurchaseThePriceAndTheCardsAreBothSaved) {
    player().SetGems(900);
    Tap("MenuCanvas/Shop/Chest4/Buy");
    Confirm();
    const auto dices = player().DicesList(testing::ShippedConfig().customDices);
    int owedGems = 0;
    for (const auto& owed : Wallet(player()).Owed())
        if (owed.currency == Currency::Gems) owedGems += owed.amount;
    KillAndRestart();
    // The wallet pays what the chest owed at the start: the price stays taken, the gems come once.
    EXPECT_EQ(player().Gems(), 400 + owedGems);
    EXPECT_TRUE(Wallet(player()).Owed().empty());
    int pieces = 0, before = 0;
    for (const Dice& d : player().DicesList(testing::ShippedConfig().customDices)) pieces += d.mPiecesCount;
    for (const Dice& d : dices) before += d.mPiecesCount;
    EXPECT_EQ(pieces, before) << "the cards granted in the purchase's save are all there";
}

}  // namespace
}  // namespace ludo
