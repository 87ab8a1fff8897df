#include "game/online/setup/OfflineMatchSetup.h"

#include <gtest/gtest.h>

#include "game/core/config/Config.h"
#include "game/core/state/GameManager.h"
#include "game/match/Random.h"
#include "tests/wayin/HandOver.h"

namespace ludo {
namespace {

TEST(OfflineMatchSetup, ApplyClampsSeatsKeepsTheAccountIdAndReplacesTheLastMatch) {
    GameManager::ResetInstance();
    auto config = Config::Load("assets/data");
    ASSERT_TRUE(config.ok()) << config.status().ToString();
    GameManager& state = GameManager::Instance();
    state.mOpponents.push_back({});
    state.botDelays = {9.0f};
    match::SeededRandom random(3);
    OfflineMatchSetup::Apply(state, *config, GameMode::Quick, 7, random, "ABC123");
    testing::ExpectHandOver(state, GameMode::Quick, 4, *config, "ABC123");

    // The same seed seats the same opponents with the same script.
    GameManager::ResetInstance();
    match::SeededRandom a(11), b(11);
    OfflineMatchSetup::Apply(GameManager::Instance(), *config, GameMode::Classic, 3, a);
    auto first = GameManager::Instance().mOpponents[1].data.at("PLAYER_NAME").Value;
    auto delays = GameManager::Instance().botDelays;
    OfflineMatchSetup::Apply(GameManager::Instance(), *config, GameMode::Classic, 3, b);
    EXPECT_EQ(GameManager::Instance().mOpponents[1].data.at("PLAYER_NAME").Value, first);
    EXPECT_EQ(GameManager::Instance().botDelays, delays);
    GameManager::ResetInstance();
}

// People sharing the device: persons keep their seat's number and name, computer seats are
// counted among themselves; a saved match seats the same again, the local seat's name included.
TEST(OfflineMatchSetup, PeopleAndComputersAtTheirSeatsAndASavedMatchSeatsThemAgain) {
    GameManager::ResetInstance();
    auto config = Config::Load("assets/data");
    ASSERT_TRUE(config.ok()) << config.status().ToString();
    GameManager& state = GameManager::Instance();
    match::SeededRandom random(5);
    const std::vector<OfflineSeat> seats = {{true, "Anna"}, {false, ""}, {true, "Cleo"}, {false, ""}};
    OfflineMatchSetup::ApplySeats(state, *config, GameMode::Master, seats, random);
    EXPECT_EQ(state.localPersonName, "Anna");
    EXPECT_EQ(state.RequiredPlayers, 4);
    ASSERT_EQ(state.mOpponents.size(), 3u);
    const char* ids[] = {"_BOT_1", "Player_3", "_BOT_2"};
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(state.mOpponents[i].mId, ids[i]);
    EXPECT_FALSE(state.mOpponents[1].isBot());
    EXPECT_EQ(state.mOpponents[1].data.at("PLAYER_NAME").Value, "Cleo");
    EXPECT_TRUE(state.mOpponents[2].isBot());

    match::SavedMatch saved;
    saved.position = match::Position::Start(match::Mode::Quick, 0, {0, 1, 2});
    saved.seats = {{0, "Player_1", "Anna", false, 0, 0, 1}, {1, "_BOT_1", "Robo", true, 4, 2, 9},
                   {2, "Player_3", "Cleo", false, 0, 0, 1}};
    saved.hardComputer = true;
    saved.botDelays = {1.5f};
    OfflineMatchSetup::Continue(state, *config, saved, "text");
    EXPECT_EQ(state.Mode, GameMode::Quick);
    EXPECT_TRUE(state.HardComputer);
    EXPECT_EQ(state.savedMatch, "text");
    EXPECT_EQ(state.localPersonName, "Anna");
    EXPECT_EQ(state.botDelays, saved.botDelays);
    ASSERT_EQ(state.mOpponents.size(), 2u);
    EXPECT_EQ(state.mOpponents[0].mId, "_BOT_1");
    EXPECT_EQ(state.mOpponents[0].data.at("PLAYER_NAME").Value, "Robo");
    EXPECT_EQ(state.mOpponents[0].data.at("AVATAR_INDEX").Value, "4");
    EXPECT_EQ(state.mOpponents[1].mId, "Player_3");
    EXPECT_FALSE(state.mOpponents[1].isBot());
    GameManager::ResetInstance();
}

}  // namespace
}  // namespace ludo
