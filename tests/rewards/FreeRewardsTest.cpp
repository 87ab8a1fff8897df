// The free gift every 3 hours, the ladder of ad rewards with its reset at the period's end, and the
// daily calendar's streak, on an injected clock; kills between a grant and its landing coins.
#include "game/economy/FreeRewards.h"

#include "game/economy/DailyRewards.h"
#include "tests/economy/Fixture.h"

namespace ludo {
namespace {

using testing::EconomyTest;

constexpr std::int64_t kHour = 3600 * engine::kTicksPerSecond;

class FreeRewardsTest : public EconomyTest {
protected:
    FreeRewards rewards() { return FreeRewards(player(), config(), clock); }
    DailyRewards daily() { return DailyRewards(player(), config().dailyRewards, clock); }
    // Pays what was owed as the landing coins do.
    void Land(const OwedReward& r) { ASSERT_TRUE(wallet().Settle(r.id)); }
};

TEST_F(FreeRewardsTest, TheGiftIsFreeAtOnceAndReturnsThreeHoursAfterItIsCollected) {
    FreeRewards f = rewards();
    ASSERT_TRUE(f.GiftCollectable());
    const int coins = player().Coins();
    auto gift = f.CollectGift();
    ASSERT_TRUE(gift);
    EXPECT_EQ(gift->amount, 200);
    Land(*gift);
    EXPECT_EQ(player().Coins(), coins + 200);
    EXPECT_EQ(HmsText(f.TimeToGift()), "03h 00m 00s");
    EXPECT_FALSE(f.CollectGift());
    clock.Advance(3 * kHour - kSecond);
    EXPECT_FALSE(f.GiftCollectable());
    clock.Advance(kSecond);
    EXPECT_TRUE(f.GiftCollectable());
    // Not collected for hours: it waits, collectable, and the next 3 h count from its collection.
    clock.Advance(10 * kHour);
    EXPECT_TRUE(f.GiftCollectable());
    ASSERT_TRUE(f.CollectGift());
    EXPECT_EQ(f.TimeToGift().totalSeconds, 3 * 3600);
}

TEST_F(FreeRewardsTest, AGiftCollectedAndKilledBeforeItsCoinsLandIsPaidOnce) {
    FreeRewards f = rewards();
    const int coins = player().Coins();
    ASSERT_TRUE(f.CollectGift());
    Restart();
    FreeRewards after = rewards();
    EXPECT_FALSE(after.GiftCollectable()) << "the gift's clock moved in the same save";
    EXPECT_EQ(wallet().SettleAll(), 1);
    EXPECT_EQ(player().Coins(), coins + 200);
    Restart();
    EXPECT_EQ(wallet().SettleAll(), 0);
    EXPECT_EQ(player().Coins(), coins + 200);
}

TEST_F(FreeRewardsTest, TheAdLadderPays250UpTo1000ThenStopsUntilItsReset) {
    ASSERT_EQ(config().adTimerMaxHours, 24);
    FreeRewards f = rewards();
    const int coins = player().Coins();
    std::vector<int> paid;
    for (int i = 0; i < 7; ++i) {
        auto step = f.RewardAdStep();
        if (!step) continue;
        paid.push_back(step->amount);
        Land(*step);
    }
    EXPECT_EQ(paid, (std::vector<int>{250, 300, 400, 500, 1000}));
    EXPECT_EQ(player().Coins(), coins + 2450);
    EXPECT_TRUE(f.LadderUsedUp());
    // The period began at the last local midnight (the fixed clock's local time is UTC here).
    const std::int64_t sinceMidnight = clock.LocalTicks() % (24 * kHour);
    const std::int64_t toReset = 24 * kHour - sinceMidnight;
    clock.Advance(toReset - kSecond);
    EXPECT_FALSE(f.RewardAdStep());
    EXPECT_EQ(f.TimeToReset().totalSeconds, 1);
    clock.Advance(kSecond);
    EXPECT_EQ(f.CurrentStep(), 1);
    auto again = f.RewardAdStep();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->amount, 250);
}

TEST_F(FreeRewardsTest, TheLadderPeriodStartsAtTheLocalMidnight) {
    // Seven hours ahead of UTC: the period starts at the local midnight, seven hours before the UTC one.
    engine::FixedWallClock local(clock.UtcTicks(), 7 * kHour);
    FreeRewards f(player(), config(), local);
    const std::int64_t localNow = local.LocalTicks();
    EXPECT_EQ(f.PeriodStartTicks() + 7 * kHour, localNow - localNow % (24 * kHour));
}

TEST_F(FreeRewardsTest, AWatchedStepKilledBeforeItsCoinsLandIsPaidOnceAndTheLadderMovedOn) {
    FreeRewards f = rewards();
    auto step = f.RewardAdStep();
    ASSERT_TRUE(step);
    const int coins = player().Coins();
    Restart();
    FreeRewards after = rewards();
    EXPECT_EQ(after.CurrentStep(), 2);
    EXPECT_EQ(wallet().SettleAll(), 1);
    EXPECT_EQ(player().Coins(), coins + 250);
}

TEST_F(FreeRewardsTest, TheCountOnTheMenuIsTheGiftAndTheStepsLeft) {
    FreeRewards f = rewards();
    EXPECT_EQ(f.AvailableCount(), 6);
    ASSERT_TRUE(f.CollectGift());
    ASSERT_TRUE(f.RewardAdStep());
    EXPECT_EQ(f.AvailableCount(), 4);
}

// ---- The daily calendar ----

TEST_F(FreeRewardsTest, TheDailyStreakGoesOnDayByDayAndRestartsAfterAMissedDay) {
    DailyRewards d = daily();
    const auto& days = config().dailyRewards;
    ASSERT_GE(days.size(), 3u);
    struct Step {
        double hoursLater;  // since the previous step
        int available;      // the day that can be claimed then (0: none)
    };
    const Step steps[] = {
        {0, 1},     // never claimed: day 1
        {23.9, 0},  // not yet a day after the claim
        {0.1, 2},   // a day after: the next day
        {47.9, 3},  // still within the second day: the streak holds
        {48, 1},    // two whole days after that claim (a day missed): the streak starts again
        {24, 2},    // and goes on
        {30, 3},
    };
    int coins = player().Coins();
    for (const Step& s : steps) {
        clock.Advance(static_cast<std::int64_t>(s.hoursLater * static_cast<double>(kHour)));
        SCOPED_TRACE(s.hoursLater);
        ASSERT_EQ(d.AvailableDay(), s.available);
        auto claim = d.Claim();
        if (s.available == 0) {
            EXPECT_FALSE(claim) << "claiming with nothing available changes nothing";
            continue;
        }
        ASSERT_TRUE(claim);
        EXPECT_EQ(claim->day, s.available);
        EXPECT_EQ(d.AvailableDay(), 0);
        Land(claim->reward);
        coins += days[static_cast<std::size_t>(s.available - 1)].amount;
        EXPECT_EQ(player().Coins(), coins);
    }
}

TEST_F(FreeRewardsTest, AfterTheLastDayTheCalendarStartsAgainAtDayOne) {
    DailyRewards d = daily();
    const int n = static_cast<int>(config().dailyRewards.size());
    for (int day = 1; day <= n; ++day) {
        ASSERT_EQ(d.AvailableDay(), day);
        ASSERT_TRUE(d.Claim());
        clock.Advance(25 * kHour);
    }
    EXPECT_EQ(d.AvailableDay(), 1);
}

TEST_F(FreeRewardsTest, AClaimKilledBeforeItsCoinsLandIsPaidOnceAndNotClaimableAgain) {
    DailyRewards d = daily();
    auto claim = d.Claim();
    ASSERT_TRUE(claim);
    const int coins = player().Coins();
    Restart();
    DailyRewards after = daily();
    EXPECT_EQ(after.AvailableDay(), 0);
    EXPECT_EQ(after.LastClaimedDay(), 1);
    EXPECT_EQ(wallet().SettleAll(), 1);
    EXPECT_EQ(player().Coins(), coins + config().dailyRewards[0].amount);
}

TEST_F(FreeRewardsTest, AClockSetBackBeforeTheClaimWaitsOneDayNoMore) {
    DailyRewards d = daily();
    ASSERT_TRUE(d.Claim());
    clock.Advance(-100 * 24 * kHour);
    EXPECT_EQ(d.TimeToNext().totalSeconds, 24 * 3600);
    clock.Advance(24 * kHour);
    EXPECT_EQ(d.AvailableDay(), 2);
}

TEST(RewardClockText, TheRoundTripFormReadsBackAndTakesOffsets) {
    const std::int64_t t = 638'000'000'000'000'123LL;
    const std::string text = RoundTripText(t);
    EXPECT_EQ(text.size(), 28u);
    EXPECT_EQ(text.back(), 'Z');
    EXPECT_EQ(ParseRoundTrip(text), t);
    EXPECT_EQ(RoundTripText(engine::kUnixEpochTicks), "1970-01-01T00:00:00.0000000Z");
    EXPECT_EQ(ParseRoundTrip("1970-01-01T01:00:00+01:00"), engine::kUnixEpochTicks);
    EXPECT_EQ(ParseRoundTrip("2026-12-24T00:25:00.5Z"), *ParseRoundTrip("2026-12-24T00:25:00Z") + 5'000'000);
    for (const char* bad : {"", "yesterday", "2026-13-01T00:00:00Z", "2026-12-24 00:25:00Z", "2026-12-24T00:25:00Zz"})
        EXPECT_FALSE(ParseRoundTrip(bad)) << bad;
}

}  // namespace
}  // namespace ludo
