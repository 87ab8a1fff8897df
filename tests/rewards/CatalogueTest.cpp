// The checks of the reward catalogues: a wheel whose sectors cannot be drawn or laid out, a ladder
// of the wrong length or without a period, a calendar too short, each refused with its entry named.
#include "game/core/config/RewardsLoader.h"

#include <gtest/gtest.h>

#include "game/core/config/Config.h"
#include "tests/economy/Fixture.h"

namespace ludo {
namespace {

Json Parse(const char* text) { return *ParseJson(text); }

TEST(RewardCatalogues, TheShippedFilesLoad) {
    const Config& config = testing::ShippedConfig();
    EXPECT_EQ(config.fortuneWheel.TurnCost, 300);
    EXPECT_EQ(360 % config.fortuneWheel.Sectors.size(), 0u);
    EXPECT_EQ(config.freeRewards.mRewards, (std::vector<int>{200, 250, 300, 400, 500, 1000}));
    EXPECT_GE(config.dailyRewards.size(), 2u);
}

TEST(RewardCatalogues, AWheelThatCannotBeDrawnOrLaidOutIsRefused) {
    const char* sector = R"({"RewardValue": "100", "Probability": 10, "reward": "coins", "amount": 100})";
    auto wheel = [&](std::string sectors, std::string cost = "300") {
        return R"({"TurnCost": )" + cost + R"(, "Sectors": [)" + sectors + "]}";
    };
    const std::string two = std::string(sector) + "," + sector;
    struct Case {
        std::string json;
        const char* message;  // a part of the refusal
    };
    const Case cases[] = {
        {wheel(sector), "divides 360"},
        {wheel(two + "," + two + "," + two + "," + sector), "divides 360"},  // 7 sectors
        {wheel(two, "0"), "TurnCost"},
        {wheel(R"({"RewardValue": "", "Probability": 1, "reward": "coins", "amount": 1},)" + std::string(sector)),
         "Sectors[0]: RewardValue"},
        {wheel(std::string(sector) + R"(,{"RewardValue": "5", "Probability": 1, "reward": "chest", "amount": 1})"),
         "Sectors[1]: reward \"chest\""},
        {wheel(std::string(sector) + R"(,{"RewardValue": "5", "Probability": -1, "reward": "gems", "amount": 1})"),
         "Sectors[1]"},
        {wheel(std::string(sector) + R"(,{"RewardValue": "5", "Probability": 1, "reward": "gems", "amount": 0})"),
         "Sectors[1]"},
        {wheel(R"({"RewardValue": "1", "Probability": 0, "reward": "coins", "amount": 1},
                 {"RewardValue": "2", "Probability": 0, "reward": "coins", "amount": 2})"),
         "must not all be 0"},
    };
    for (const Case& c : cases) {
        FortuneWheelCatalogue out;
        const engine::Status s = ReadFortuneWheel(Parse(c.json.c_str()), out);
        EXPECT_FALSE(s.ok()) << c.json;
        EXPECT_NE(s.message().find(c.message), std::string::npos) << s.message();
    }
    FortuneWheelCatalogue ok;
    EXPECT_TRUE(ReadFortuneWheel(Parse(wheel(two).c_str()), ok).ok());
}

TEST(RewardCatalogues, TheLadderAndTheCalendarAreChecked) {
    Config config;
    EXPECT_FALSE(ReadFreeRewards(Parse(R"({"mRewards": [200, 250], "adTimerMaxHours": 24, "adTimerMaxMinutes": 0,
                                           "adTimerMaxSeconds": 0})"), config).ok());
    EXPECT_FALSE(ReadFreeRewards(Parse(R"({"mRewards": [200, 250, 300, 400, 500, 1000], "adTimerMaxHours": 0,
                                           "adTimerMaxMinutes": 0, "adTimerMaxSeconds": 0})"), config).ok());
    EXPECT_FALSE(ReadFreeRewards(Parse(R"({"mRewards": [200, 250, 300, 400, 500, 1000], "adTimerMaxHours": 1,
                                           "adTimerMaxMinutes": 60, "adTimerMaxSeconds": 0})"), config).ok());
    ASSERT_TRUE(ReadFreeRewards(Parse(R"({"mRewards": [1, 2, 3, 4, 5, 6], "adTimerMaxHours": 0,
                                          "adTimerMaxMinutes": 30, "adTimerMaxSeconds": 0})"), config).ok());
    EXPECT_EQ(config.adTimerMaxMinutes, 30);
    EXPECT_EQ(config.freeRewards.mRewards.back(), 6);

    std::vector<DailyRewardDay> days;
    EXPECT_FALSE(ReadDailyRewards(Parse(R"({"days": [{"amount": 1, "unit": "Coins", "picture": "rewards/daily_1"}]})"), days).ok());
    const engine::Status art = ReadDailyRewards(
        Parse(R"({"days": [{"amount": 1, "unit": "Coins", "picture": "rewards/daily_1"},
                           {"amount": 2, "unit": "Coins", "picture": "ui/icon_coin"}]})"),
        days);
    EXPECT_NE(art.message().find("days[1]"), std::string::npos) << art.message();
}

}  // namespace
}  // namespace ludo
