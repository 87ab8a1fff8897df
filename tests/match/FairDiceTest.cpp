// The fair dice's derivation: known answers (the same as the short script in docs/fair-dice.md
// gives), the verification and what tampering makes it say, and the uniformity of a million draws.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

#include "game/match/fairdice/FairDice.h"

namespace ludo::match::fair {
namespace {

const std::string kSeed = std::string(62, '0') + "01";

std::vector<Contribution> Contributions() {
    std::vector<Contribution> c = {{"B07A", ""}, {"9F2C", ""}};
    for (int i = 0; i < 32; ++i) {
        c[0].value += "ab";
        c[1].value += "cd";
    }
    return c;
}

TEST(FairDice, KnownAnswersOfTheDocumentedConstruction) {
    EXPECT_EQ(SeedHash(kSeed), "ec4916dd28fc4c10d78e287ca5d9cc51ee1ae73cbfde08c6b37324cbfaac8bc5");
    const auto key = DiceKey::Make(kSeed, Contributions());
    ASSERT_TRUE(key);
    std::string rolls;
    for (int n = 0; n < 40; ++n) rolls += std::to_string(key->Roll(static_cast<std::uint64_t>(n)));
    EXPECT_EQ(rolls, "4126134446444424415423416216556441515563");
    // The order the contributions come in does not matter; who gave them does.
    auto reversed = Contributions();
    std::swap(reversed[0], reversed[1]);
    EXPECT_EQ(DiceKey::Make(kSeed, reversed)->bytes(), key->bytes());
    auto renamed = Contributions();
    renamed[0].playerId = "B07B";
    EXPECT_NE(DiceKey::Make(kSeed, renamed)->bytes(), key->bytes());
}

TEST(FairDice, OnlyWellFormedSecretsAreTaken) {
    EXPECT_TRUE(IsSecretText(NewSecret()));
    EXPECT_NE(NewSecret(), NewSecret());
    for (std::string bad : {std::string(), std::string(63, 'a'), std::string(65, 'a'), std::string(64, 'A'),
                            std::string(63, 'a') + "g"}) {
        EXPECT_FALSE(IsSecretText(bad)) << bad;
        EXPECT_EQ(SeedHash(bad), "") << bad;
        EXPECT_FALSE(DiceKey::Make(bad, Contributions())) << bad;
        EXPECT_FALSE(DiceKey::Make(kSeed, {{"9F2C", bad}})) << bad;
    }
    EXPECT_FALSE(DiceKey::Make(kSeed, {{"", std::string(64, 'a')}}));
}

std::vector<PlayedRoll> PlayedMatch(std::size_t n) {
    const auto key = DiceKey::Make(kSeed, Contributions());
    std::vector<PlayedRoll> rolls;
    for (std::size_t i = 0; i < n; ++i) rolls.push_back({i % 2 ? "9F2C" : "_BOT_3", key->Roll(i)});
    return rolls;
}

TEST(FairDice, AMatchChecksOutAndAnyChangeNamesTheRoll) {
    const std::string hash = SeedHash(kSeed);
    const auto played = PlayedMatch(412);
    const auto fine = Verify(hash, kSeed, Contributions(), played);
    EXPECT_TRUE(fine.ok);
    EXPECT_EQ(fine.message, "All 412 rolls of this match check out");

    auto oneRoll = played;
    oneRoll[99].value = oneRoll[99].value % 6 + 1;
    const auto changed = Verify(hash, kSeed, Contributions(), oneRoll);
    EXPECT_FALSE(changed.ok);
    EXPECT_EQ(changed.failingRoll, 99u);
    EXPECT_EQ(changed.message, "Roll 100 of 412 (9F2C) was a " + std::to_string(oneRoll[99].value) +
                                   ", but the seed gives a " + std::to_string(played[99].value));

    // Another contribution gives other rolls: the first one that differs is named.
    auto contributions = Contributions();
    contributions[1].value[10] = 'e';
    const auto other = DiceKey::Make(kSeed, contributions);
    std::size_t firstDiffering = 0;
    while (other->Roll(firstDiffering) == played[firstDiffering].value) ++firstDiffering;
    const auto byContribution = Verify(hash, kSeed, contributions, played);
    EXPECT_FALSE(byContribution.ok);
    EXPECT_EQ(byContribution.failingRoll, firstDiffering);
    EXPECT_FALSE(Verify(hash, kSeed, {Contributions()[0]}, played).ok);  // one left out

    // A seed other than the committed one is refused before any roll.
    std::string seed = kSeed;
    seed[0] = '1';
    const auto bySeed = Verify(hash, seed, Contributions(), played);
    EXPECT_FALSE(bySeed.ok);
    EXPECT_FALSE(bySeed.failingRoll);
    EXPECT_EQ(bySeed.message, "The revealed seed does not match the hash shown at the start of the match");
}

// P(X > x) for a chi-square variable of 5 degrees of freedom, in closed form.
double ChiSquareSurvival5(double x) {
    return std::erfc(std::sqrt(x / 2)) + std::sqrt(2 * x / std::numbers::pi) * std::exp(-x / 2) * (1 + x / 3);
}

TEST(FairDice, AMillionDrawsAreUniform) {
    // Six faces: 5 degrees of freedom. At a significance of 0.1 % the critical value is where the
    // survival function falls to 0.001, found by bisection (the tables give 20.515).
    constexpr double kSignificance = 0.001;
    double lo = 0, hi = 100;
    for (int i = 0; i < 100; ++i) (ChiSquareSurvival5((lo + hi) / 2) > kSignificance ? lo : hi) = (lo + hi) / 2;
    const double threshold = lo;
    ASSERT_NEAR(threshold, 20.515, 0.001);

    constexpr std::uint64_t kDraws = 1'000'000;
    // A fixed seed: the same million draws every run, so the check never fails by chance alone.
    const auto key = DiceKey::Make(kSeed, Contributions());
    std::array<std::uint64_t, 7> counts{};
    for (std::uint64_t i = 0; i < kDraws; ++i) ++counts.at(static_cast<std::size_t>(key->Roll(i)));
    EXPECT_EQ(counts[0], 0u);
    const double expected = kDraws / 6.0;
    double chi = 0;
    for (int face = 1; face <= 6; ++face) chi += std::pow(static_cast<double>(counts[static_cast<std::size_t>(face)]) - expected, 2) / expected;
    EXPECT_LT(chi, threshold) << "chi-square " << chi << " over " << kDraws << " draws";
}

}  // namespace
}  // namespace ludo::match::fair
