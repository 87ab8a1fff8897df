#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>

#include "game/match/Bots.h"
#include "game/match/Dice.h"

namespace ludo::match {
namespace {

TEST(Dice, EveryValueEquallyLikely) {
    SeededRandom random(42);
    // Seven slots let a face value index its own counter; slot 0 stays unused. The range asserts
    // come before the increment so that a bad value cannot write outside the array.
    std::array<int, 7> counts{};
    constexpr int kRolls = 60000;
    for (int i = 0; i < kRolls; ++i) {
        const int v = RollDiceValue(random);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 6);
        ++counts[v];
    }
    double chi2 = 0;
    // Chi-square sum against 10000 expected rolls per face. The larger it is, the less even the
    // dice.
    for (int v = 1; v <= 6; ++v) chi2 += std::pow(counts[v] - kRolls / 6.0, 2) / (kRolls / 6.0);
    EXPECT_LT(chi2, 20.5) << "far from uniform (5 degrees of freedom, p < 0.001)";
}

TEST(Dice, RollAnimationScales) {
    // From the second frame on the scale is 1 + 0.8 / k, so k = 2 gives 1.4. Frame 0 takes the
    // value k = 6 would have, 1 + 0.8 / 6 = 1.1333.
    const float expected[] = {1.1333333f, 1.8f, 1.4f, 1.2666667f, 1.2f, 1.16f};
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(DiceFrameScale(k, 6), expected[k], 1e-5f) << k;
}

TEST(Dice, SkinSidesMustCoverEveryNumber) {
    // The order of the sides is irrelevant, and the lowest missing number is the one reported, so
    // an empty skin yields 1.
    EXPECT_EQ(FirstMissingSideValue(std::array{6, 5, 4, 3, 2, 1}), std::nullopt);
    EXPECT_EQ(FirstMissingSideValue(std::array{1, 2, 3, 3, 5, 6}), 4);
    EXPECT_EQ(FirstMissingSideValue(std::array{1, 2, 3, 4, 5, 7}), 6);
    EXPECT_EQ(FirstMissingSideValue(std::span<const int>()), 1);
}

TEST(Bots, IdsAndRecognition) {
    EXPECT_EQ(BotId(3), "_BOT_3");
    EXPECT_TRUE(IsBotId("_BOT_12"));
    EXPECT_FALSE(IsBotId("Player_1"));
    EXPECT_FALSE(IsBotId("A1B2C3"));
}

TEST(Bots, FakeProfilesStayInTheirRanges) {
    SeededRandom random(5);
    std::set<int> avatars, frames;
    for (int i = 0; i < 3000; ++i) {
        // With 12 avatars and 8 frames the drawn indices end at 10 and 6. 3000 profiles are enough
        // to see every one of them, which the set comparisons after the loop rely on.
        const auto data = CreateFakeData(random, 12, 8);
        const auto num = [&](const char* key) { return std::stoi(data.at(key)); };
        ASSERT_EQ(data.at("PLAYER_NAME").rfind("Guest_", 0), 0u);
        const int guest = std::stoi(data.at("PLAYER_NAME").substr(6));
        EXPECT_GE(guest, 100000);
        EXPECT_LT(guest, 999999);
        avatars.insert(num("AVATAR_INDEX"));
        frames.insert(num("AVATAR_FRAME_INDEX"));
        EXPECT_GE(num("PLAYER_LEVEL"), 1);
        EXPECT_LE(num("PLAYER_LEVEL"), 9);
        EXPECT_LE(num("PLAYER_DICE"), 5);
        EXPECT_LE(num("PLAYER_PAWN"), 4);
        EXPECT_GE(num("GAMES_PLAYED"), 500);
        EXPECT_LE(num("GAMES_PLAYED"), 999);
        EXPECT_EQ(num("TOTAL_EARNINGS") % 100, 0);
        EXPECT_GE(num("TOTAL_EARNINGS"), 1000000);
        EXPECT_LE(num("COINS"), 999900);
    }
    EXPECT_EQ(avatars, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10})) << "the last avatar is never drawn";
    EXPECT_EQ(frames, (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
}

TEST(Bots, ScriptsHold100RollsAnd100DelaysInTheirRange) {
    struct Case {
        float playerTime, low, high;
    };
    for (const Case c : {Case{10, 1.25f, 1.5f}, Case{20, 2.0f, 2.5f}}) {
        SeededRandom random(9);
        const std::string script = generateBotMoves(random, c.playerTime);
        EXPECT_EQ(script.find(' '), std::string::npos);
        std::vector<int> dice{7};
        std::vector<float> delays{9.0f};
        ASSERT_TRUE(extractBotMoves(script, dice, delays).ok());
        ASSERT_EQ(dice.size(), 100u);
        ASSERT_EQ(delays.size(), 100u);
        for (int v : dice) EXPECT_TRUE(v >= 1 && v <= 6);
        for (float d : delays) {
            EXPECT_GE(d, c.low) << c.playerTime;
            EXPECT_LE(d, c.high) << c.playerTime;
        }
    }
}

TEST(Bots, MalformedScriptsAreRefusedAndLeaveNothing) {
    const char* bad[] = {"", "1,2,3", "1,x,3;1.5", "1,2;1.5,abc", "1,2;", "9,2;1.5", "1,2;-1", "1,2;1.5;2"};
    for (const char* script : bad) {
        std::vector<int> dice{1};
        std::vector<float> delays{1.0f};
        const engine::Status read = extractBotMoves(script, dice, delays);
        EXPECT_EQ(read.code(), engine::StatusCode::kInvalidArgument) << script;
        EXPECT_TRUE(dice.empty()) << script;
        EXPECT_TRUE(delays.empty()) << script;
        EXPECT_FALSE(read.message().empty()) << script;
    }
    std::vector<int> dice;
    std::vector<float> delays;
    ASSERT_TRUE(extractBotMoves("3,6;1.25,1.4999999", dice, delays).ok());
    EXPECT_EQ(dice, (std::vector<int>{3, 6}));
    EXPECT_FLOAT_EQ(delays[1], 1.4999999f);
}

TEST(Random, SeededSequencesRepeatAndRangesHold) {
    SeededRandom a(77), b(77);
    for (int i = 0; i < 1000; ++i) {
        const int v = a.Range(-3, 4);
        EXPECT_EQ(v, b.Range(-3, 4));
        EXPECT_GE(v, -3);
        EXPECT_LT(v, 4);
        // The bounds are given in reverse order on purpose; the result must still lie between
        // them.
        const float f = a.RangeFloat(2.5f, 2.0f);
        EXPECT_EQ(f, b.RangeFloat(2.5f, 2.0f));
        EXPECT_GE(f, 2.0f);
        EXPECT_LE(f, 2.5f);
    }
    EXPECT_NE(SeriesSeed(1, 0), SeriesSeed(1, 1));
    EXPECT_NE(SeriesSeed(1, 0), SeriesSeed(2, 0));
}

}  // namespace
}  // namespace ludo::match
