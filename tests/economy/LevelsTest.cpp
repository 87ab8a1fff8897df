#include "game/economy/Levels.h"

#include "game/economy/ChestTimers.h"
#include "tests/economy/Fixture.h"

namespace ludo {
namespace {

using testing::EconomyTest;

TEST(LevelRule, StepsCandidatesAndProgress) {
    struct Case {
        int level, step;
    };
    for (Case c : {Case{1, 152}, {2, 155}, {3, 157}, {10, 175}, {139, 497}, {140, 500}, {500, 500}, {0, 150}})
        EXPECT_EQ(LevelStep(c.level), c.step) << "level " << c.level;

    struct Check {
        int level, xp, candidate;
    };
    for (Check c : {Check{1, 151, 1}, {1, 152, 2}, {2, 309, 2}, {2, 310, 3}, {1, 800, 6}, {1, 1, 1}})
        EXPECT_EQ(LevelCandidate(c.level, c.xp), c.candidate) << "level " << c.level << " xp " << c.xp;

    EXPECT_EQ(Progress(2, 320).Text(), "10/155");
    EXPECT_EQ(Progress(1, 1).Text(), "1/152");
}

TEST(LevelRule, RankNames) {
    struct Case {
        int level;
        const char* rank;
    };
    for (Case c : {Case{1, "Beginner"}, {2, "Beginner"}, {3, "Trainee"}, {10, "Explorer"}, {11, "Hero"},
                   {30, "Guru"}, {55, "Champion"}, {90, "Super Star"}, {135, "Phenomenon"}, {136, "Legend"}})
        EXPECT_EQ(Config::GetRankName(c.level), c.rank) << c.level;
}

class LevelsTest : public EconomyTest {};

TEST_F(LevelsTest, AJumpOverSeveralLevelsGivesOneSetOfRewards) {
    player().SetCoins(0);
    player().SetGems(0);
    player().SetPlayerXp(800);
    auto up = CheckLevel(player(), wallet(), config(), clock);
    ASSERT_TRUE(up);
    EXPECT_EQ(up->from, 1);
    EXPECT_EQ(up->to, 6);
    EXPECT_EQ(player().PlayerLevel(), 6);
    ASSERT_TRUE(up->chestAdded);
    EXPECT_EQ(player().ChestList().size(), 1u);
    EXPECT_EQ(player().ChestList()[0].mType, 0);
    // The coins and gems wait for their flights.
    EXPECT_EQ(player().Coins(), 0);
    EXPECT_TRUE(wallet().IsOwed(up->coinsId));
    EXPECT_TRUE(wallet().IsOwed(up->gemsId));
    EXPECT_FALSE(CheckLevel(player(), wallet(), config(), clock)) << "the same experience twice";

    wallet().Collect(Currency::Coins, kLevelUpCoins);
    wallet().Collect(Currency::Gems, kLevelUpGems);
    EXPECT_EQ(player().Coins(), 1000);
    EXPECT_EQ(player().Gems(), 10);
    EXPECT_TRUE(wallet().Owed().empty());
}

TEST_F(LevelsTest, KilledOnTheLevelUpPopupTheRewardsArriveOnceAfterTheRestart) {
    player().SetCoins(0);
    player().SetGems(0);
    player().SetPlayerXp(160);
    ASSERT_TRUE(CheckLevel(player(), wallet(), config(), clock));
    EXPECT_FALSE(store().Unsaved()) << "the rise is saved as a whole";
    wallet().Collect(Currency::Coins, kLevelUpCoins);  // the coins landed, the gems were in flight
    Restart();
    EXPECT_EQ(player().PlayerLevel(), 2);
    EXPECT_EQ(player().ChestList().size(), 1u);
    EXPECT_FALSE(CheckLevel(player(), wallet(), config(), clock));
    EXPECT_EQ(wallet().SettleAll(), 1);
    EXPECT_EQ(player().Coins(), 1000);
    EXPECT_EQ(player().Gems(), 10);
    Restart();
    EXPECT_EQ(wallet().SettleAll(), 0);
    EXPECT_EQ(player().Coins(), 1000);
}

TEST_F(LevelsTest, FullSlotsTakeNoLevelUpChestButTheCoinsAndGemsStillCome) {
    for (int i = 0; i < 4; ++i) {
        auto chest = config().CreateChest(1, store(), clock);
        ASSERT_TRUE(chest);
        chest->mId += std::to_string(i);
        ASSERT_TRUE(player().AddToChests(*chest));
    }
    player().SetPlayerXp(152);
    auto up = CheckLevel(player(), wallet(), config(), clock);
    ASSERT_TRUE(up);
    EXPECT_FALSE(up->chestAdded);
    EXPECT_EQ(player().ChestList().size(), 4u);
    EXPECT_EQ(wallet().Owed().size(), 2u);
}

}  // namespace
}  // namespace ludo
