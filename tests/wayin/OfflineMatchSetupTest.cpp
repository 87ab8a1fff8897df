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

}  // namespace
}  // namespace ludo
