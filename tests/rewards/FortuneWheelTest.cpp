// The fortune wheel's rules: the free token every 24 hours, bought spins, the draw's odds against
// the data file, the angle a spin stops at, and a kill while the wheel turns.
#include "game/economy/FortuneWheel.h"

#include <cmath>
#include <set>

#include "tests/economy/Fixture.h"

namespace ludo {
namespace {

using testing::EconomyTest;

class FortuneWheelTest : public EconomyTest {
protected:
    FortuneWheel wheel() { return FortuneWheel(player(), config().fortuneWheel, clock); }
    static constexpr std::int64_t kHour = 3600 * kSecond;
};

TEST_F(FortuneWheelTest, FirstSpinIsFreeAndTheNextIsDueADayAfterItsGrant) {
    FortuneWheel w = wheel();
    ASSERT_TRUE(w.FreeDue());
    ASSERT_TRUE(w.GrantFreeWhenDue());
    EXPECT_EQ(w.Spins(), 1);
    EXPECT_FALSE(w.GrantFreeWhenDue()) << "a held token stops the free clock";
    match::SeededRandom random(3);
    ASSERT_TRUE(w.StartSpin(random));
    EXPECT_EQ(w.Spins(), 0);
    EXPECT_EQ(w.TimeToFree().totalSeconds, 24 * 3600);
    clock.Advance(24 * kHour - kSecond);
    EXPECT_FALSE(w.GrantFreeWhenDue());
    EXPECT_EQ(w.TimeToFree().totalSeconds, 1);
    clock.Advance(kSecond);
    EXPECT_TRUE(w.GrantFreeWhenDue());
    EXPECT_EQ(w.Spins(), 1);
}

TEST_F(FortuneWheelTest, TokensDoNotPileUpWhileOneIsHeld) {
    FortuneWheel w = wheel();
    ASSERT_TRUE(w.GrantFreeWhenDue());
    clock.Advance(72 * kHour);
    EXPECT_FALSE(w.GrantFreeWhenDue());
    EXPECT_EQ(w.Spins(), 1);
    match::SeededRandom random(1);
    ASSERT_TRUE(w.StartSpin(random));
    // Due long ago: granted at once, and the clock restarts from this grant.
    EXPECT_TRUE(w.GrantFreeWhenDue());
    EXPECT_EQ(w.TimeToFree().totalSeconds, 24 * 3600);
}

TEST_F(FortuneWheelTest, ClockSetBackNeverMakesTheWaitLongerThanADay) {
    FortuneWheel w = wheel();
    ASSERT_TRUE(w.GrantFreeWhenDue());
    match::SeededRandom random(1);
    ASSERT_TRUE(w.StartSpin(random));
    clock.Advance(-30 * 24 * kHour);
    EXPECT_EQ(w.TimeToFree().totalSeconds, 24 * 3600);
}

TEST_F(FortuneWheelTest, ABoughtSpinCostsTheTurnCostOnceAndAShortfallTakesNothing) {
    FortuneWheel w = wheel();
    ASSERT_EQ(config().fortuneWheel.TurnCost, 300);
    player().SetCoins(700);
    EXPECT_EQ(w.BuySpin(), FortuneWheel::Buy::Bought);
    EXPECT_EQ(player().Coins(), 400);
    EXPECT_EQ(w.Spins(), 1);
    Restart();  // both the price and the token were saved together
    FortuneWheel after = wheel();
    EXPECT_EQ(player().Coins(), 400);
    EXPECT_EQ(after.Spins(), 1);
    EXPECT_EQ(after.BuySpin(), FortuneWheel::Buy::Bought);
    EXPECT_EQ(player().Coins(), 100);
    EXPECT_EQ(after.BuySpin(), FortuneWheel::Buy::NotEnoughCoins);
    EXPECT_EQ(player().Coins(), 100);
    EXPECT_EQ(after.Spins(), 2);
}

TEST_F(FortuneWheelTest, ASpinWithoutATokenTakesAndOwesNothing) {
    FortuneWheel w = wheel();
    player().UpdateOrAddUserData(StoredKeys::FORTUNE_WHEEL_LAST_FREE_TIME_KEY,
                                 std::to_string(clock.UtcTicks() + kHour));
    match::SeededRandom random(1);
    EXPECT_FALSE(w.StartSpin(random));
    EXPECT_TRUE(wallet().Owed().empty());
}

// Killed at any moment of a spin, the reward is paid exactly once: the token and the owed reward are
// saved together before the wheel turns; the flight, or the next start's wallet, pays it.
TEST_F(FortuneWheelTest, KilledWhileTheWheelTurnsThePrizeIsPaidOnce) {
    player().SetCoins(1000);
    player().SetGems(10);
    FortuneWheel w = wheel();
    ASSERT_TRUE(w.GrantFreeWhenDue());
    match::SeededRandom random(11);
    auto spin = w.StartSpin(random);
    ASSERT_TRUE(spin);
    const int coins = 1000 + (spin->currency == Currency::Coins ? spin->amount : 0);
    const int gems = 10 + (spin->currency == Currency::Gems ? spin->amount : 0);

    Restart();  // killed mid-turn
    EXPECT_EQ(wheel().Spins(), 0) << "the token stays spent";
    ASSERT_TRUE(wallet().IsOwed(spin->rewardId));
    EXPECT_EQ(wallet().SettleAll(), 1);  // what the next wallet display does when it starts
    EXPECT_EQ(player().Coins(), coins);
    EXPECT_EQ(player().Gems(), gems);

    Restart();  // and again: nothing is paid twice
    EXPECT_EQ(wallet().SettleAll(), 0);
    wallet().Collect(spin->currency, spin->amount);  // a late flight of the same amount credits plainly...
    EXPECT_FALSE(wallet().Settle(spin->rewardId));   // ...but never settles the paid spin again
}

TEST_F(FortuneWheelTest, EverySpinOwesUnderItsOwnIdAlsoWithinOneTick) {
    FortuneWheel w = wheel();
    player().SetCoins(10000);
    match::SeededRandom random(2);
    std::set<std::string> ids;
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(w.BuySpin(), FortuneWheel::Buy::Bought);
        auto spin = w.StartSpin(random);
        ASSERT_TRUE(spin);
        EXPECT_EQ(config().fortuneWheel.Sectors[static_cast<std::size_t>(spin->sector)].amount, spin->amount);
        ids.insert(spin->rewardId);
    }
    EXPECT_EQ(ids.size(), 5u);
    EXPECT_EQ(wallet().Owed().size(), 5u);
}

// The draw against its weights, over N spins. A sector of weight w out of a total W comes up a
// binomial number of times: mean N p, standard deviation sigma = sqrt(N p (1 - p)), p = w / W. Each
// count must lie within 5 sigma of its mean. A correct draw misses that for one sector with
// probability 5.7e-7 (two-sided normal tail), for any of twelve below 1e-5, and the seed is fixed,
// so the test does not flicker. At N = 400,000 the rarest weighted sector of wheel.json (5 of 1000,
// mean 2,000) has 5 sigma = 223 spins, while moving a single unit of weight between neighbours (a walk
// that starts r at 0, or compares with > instead of >=) moves 400: such faults fail, luck does not.
// A sector of weight 0 must not come up at all.
TEST_F(FortuneWheelTest, TheDrawFollowsTheWeightsOfTheDataFile) {
    std::vector<FortuneWheelSector> equal(12);
    std::vector<FortuneWheelSector> withZero(6);
    for (int i = 0; i < 6; ++i) withZero[static_cast<std::size_t>(i)].Probability = i == 2 ? 0 : 10 * (i + 1);
    struct Case {
        const char* name;
        std::vector<FortuneWheelSector> sectors;
    };
    const Case cases[] = {{"wheel.json", config().fortuneWheel.Sectors}, {"twelve equal", equal}, {"a zero", withZero}};
    constexpr int kSpins = 400'000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        match::SeededRandom random(20261224);
        std::vector<long long> counts(c.sectors.size());
        for (int i = 0; i < kSpins; ++i) {
            const int s = DrawSector(c.sectors, random);
            ASSERT_GE(s, 0);
            ++counts[static_cast<std::size_t>(s)];
        }
        long long total = 0;
        for (const auto& s : c.sectors) total += s.Probability;
        for (std::size_t i = 0; i < c.sectors.size(); ++i) {
            const double p = static_cast<double>(c.sectors[i].Probability) / static_cast<double>(total);
            if (p == 0) {
                EXPECT_EQ(counts[i], 0) << "sector " << i << " has weight 0";
                continue;
            }
            const double mean = kSpins * p;
            const double sigma = std::sqrt(kSpins * p * (1 - p));
            EXPECT_LE(std::abs(static_cast<double>(counts[i]) - mean), 5 * sigma)
                << "sector " << i << ": " << counts[i] << " of " << kSpins << ", expected " << mean;
        }
    }
}

// The weight walk itself at its edges: r = 1 takes the first sector with weight, r = W the last.
TEST_F(FortuneWheelTest, TheWalkTakesTheFirstSectorWhoseRunningSumReachesTheDraw) {
    struct Fixed final : match::RandomSource {
        std::uint64_t bits;
        std::uint64_t NextBits() override { return bits; }
    };
    std::vector<FortuneWheelSector> s(3);
    s[0].Probability = 0;
    s[1].Probability = 2;
    s[2].Probability = 1;
    Fixed low;
    low.bits = 1ULL << 32;  // the smallest draw, r = 1
    EXPECT_EQ(DrawSector(s, low), 1);
    Fixed high;
    high.bits = 0xFFFFFFFFULL << 32;  // the largest draw, r = 3
    EXPECT_EQ(DrawSector(s, high), 2);
    std::vector<FortuneWheelSector> none(2);
    none[0].Probability = none[1].Probability = 0;
    EXPECT_EQ(DrawSector(none, low), -1);
}

TEST(FortuneWheelAngles, TheWheelStopsWithTheDrawnSectorUnderThePointer) {
    for (int count : {2, 6, 8, 12}) {
        for (int sector = 0; sector < count; ++sector) {
            for (double offset : {-0.5, -0.2, 0.0, 0.35, 0.5}) {
                const double final = FinalAngle(sector, count, offset);
                EXPECT_GE(final, 1800 - 0.35 * SectorStep(count));
                EXPECT_EQ(SectorUnderPointer(final, count), sector) << count << " sectors, offset " << offset;
                // Where the turning curve ends from any start angle.
                for (double start : {0.0, 95.0, 359.0})
                    EXPECT_EQ(SectorUnderPointer(start + (final - start) * SpinEase(1.0), count), sector);
            }
        }
    }
    EXPECT_DOUBLE_EQ(SpinEase(0), 0);
    EXPECT_DOUBLE_EQ(SpinEase(0.5), 0.5);
    EXPECT_DOUBLE_EQ(SpinEase(1), 1);
}

}  // namespace
}  // namespace ludo
