#include "game/economy/Wallet.h"

#include "tests/economy/Fixture.h"

namespace ludo {
namespace {

using testing::EconomyTest;
class WalletTest : public EconomyTest {};

TEST_F(WalletTest, SpendRefusesAShortfallAndNeverGoesNegative) {
    player().SetGems(15);
    EXPECT_FALSE(wallet().Spend(Currency::Gems, 20));
    EXPECT_EQ(player().Gems(), 15);
    EXPECT_FALSE(wallet().Spend(Currency::Gems, -5));
    EXPECT_TRUE(wallet().Spend(Currency::Gems, 15));
    EXPECT_EQ(player().Gems(), 0);
    EXPECT_FALSE(wallet().Spend(Currency::Gems, 1));
    // A stored negative balance (edited data) reads as nothing to spend.
    player().SetCoins(-40);
    EXPECT_EQ(wallet().Balance(Currency::Coins), 0);
    EXPECT_FALSE(wallet().Spend(Currency::Coins, 1));
    wallet().Credit(Currency::Coins, 100);
    EXPECT_EQ(player().Coins(), 100);
}

TEST_F(WalletTest, CreditStopsAtTheLargestBalance) {
    player().SetCoins(std::numeric_limits<int>::max() - 10);
    wallet().Credit(Currency::Coins, 1000);
    EXPECT_EQ(player().Coins(), std::numeric_limits<int>::max());
}

TEST_F(WalletTest, AnOwedRewardIsPaidOnceWhereverTheAppIsKilled) {
    player().SetCoins(500);
    ASSERT_TRUE(wallet().Owe("CH-1#0", Currency::Coins, 250));
    EXPECT_FALSE(wallet().Owe("CH-1#0", Currency::Coins, 250)) << "the same id owed twice";
    EXPECT_EQ(player().Coins(), 500) << "owing pays nothing yet";

    // Killed while the coins fly: the next start pays them.
    Restart();
    EXPECT_EQ(player().Coins(), 500);
    EXPECT_EQ(wallet().SettleAll(), 1);
    EXPECT_EQ(player().Coins(), 750);
    EXPECT_EQ(wallet().SettleAll(), 0);

    // Killed right after the flight landed: paid, and not owed any more.
    Restart();
    EXPECT_EQ(player().Coins(), 750);
    EXPECT_TRUE(wallet().Owed().empty());
    EXPECT_FALSE(wallet().Owe("CH-1#0", Currency::Coins, 250)) << "a paid id comes back";
    EXPECT_EQ(wallet().SettleAll(), 0);
    EXPECT_EQ(player().Coins(), 750);
}

TEST_F(WalletTest, PayingCreditsStrikesAndRemembersInOneSave) {
    ASSERT_TRUE(wallet().Owe("SALE-1", Currency::Gems, 7));
    const int saves = store().saves();
    EXPECT_TRUE(wallet().Settle("SALE-1"));
    EXPECT_EQ(store().saves(), saves + 1);
    EXPECT_FALSE(store().Unsaved());
    EXPECT_FALSE(wallet().Settle("SALE-1"));
    EXPECT_EQ(player().Gems(), 17);
}

TEST_F(WalletTest, ALandingFlightPaysTheMatchingOwedRewardOrCreditsPlainly) {
    player().SetCoins(0);
    ASSERT_TRUE(wallet().Owe("A", Currency::Coins, 300));
    ASSERT_TRUE(wallet().Owe("B", Currency::Gems, 300));
    wallet().Collect(Currency::Coins, 300);
    EXPECT_EQ(player().Coins(), 300);
    EXPECT_FALSE(wallet().IsOwed("A"));
    EXPECT_TRUE(wallet().IsOwed("B")) << "a coin flight pays no gems";
    wallet().Collect(Currency::Coins, 40);  // nothing owed: a reward that was never recorded
    EXPECT_EQ(player().Coins(), 340);
    Restart();
    EXPECT_EQ(wallet().SettleAll(), 1);
    EXPECT_EQ(player().Gems(), 310);
    EXPECT_EQ(player().Coins(), 340);
}

TEST_F(WalletTest, APrizeIsPaidOncePerMatchAlsoAfterARestart) {
    player().SetCoins(1000);
    EXPECT_TRUE(wallet().PayOnce("MATCH-42", Currency::Coins, 300));
    EXPECT_FALSE(wallet().PayOnce("MATCH-42", Currency::Coins, 300));
    Restart();
    EXPECT_FALSE(wallet().PayOnce("MATCH-42", Currency::Coins, 300));
    EXPECT_EQ(player().Coins(), 1300);
    EXPECT_TRUE(wallet().PayOnce("MATCH-43", Currency::Coins, 300));
    EXPECT_EQ(player().Coins(), 1600);
}

TEST_F(WalletTest, SettlingByPrefixLeavesOtherRewardsOwed) {
    ASSERT_TRUE(wallet().Owe("CH-0-5#0", Currency::Coins, 100));
    ASSERT_TRUE(wallet().Owe("CH-0-5#2", Currency::Gems, 3));
    ASSERT_TRUE(wallet().Owe("LEVEL-2-COINS", Currency::Coins, 1000));
    EXPECT_EQ(wallet().SettleAll("CH-0-5#"), 2);
    ASSERT_EQ(wallet().Owed().size(), 1u);
    EXPECT_EQ(wallet().Owed()[0].id, "LEVEL-2-COINS");
}

TEST_F(WalletTest, AnUnreadableJournalIsKeptNotDropped) {
    player().SetLocal(Wallet::kOwedKey, "not json");
    EXPECT_TRUE(wallet().Owed().empty());
    EXPECT_EQ(player().GetLocal(Wallet::kOwedKey), "not json");
}

}  // namespace
}  // namespace ludo
