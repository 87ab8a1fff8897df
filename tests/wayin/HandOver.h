#pragma once

// What the offline set-up must leave in the central state for the match scene, checked by the
// headless runs of the way in and by the set-up's own unit test.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/core/config/Config.h"
#include "game/core/state/GameManager.h"
#include "game/match/Bots.h"

namespace ludo::testing {

inline void ExpectHandOver(const GameManager& state, GameMode mode, int seats, const Config& config,
                           const std::string& firstPlayer = "Player_1") {
    EXPECT_TRUE(state.OfflineMode);
    EXPECT_EQ(state.Mode, mode);
    EXPECT_EQ(state.RequiredPlayers, seats);
    EXPECT_EQ(state.ReadyPlayersCount, seats);
    EXPECT_EQ(state.mPlayersCount, seats);
    EXPECT_TRUE(state.RoomOwner);
    EXPECT_EQ(state.firstPlayerInGame, firstPlayer);
    EXPECT_EQ(state.GameScene, "GameScene");
    ASSERT_EQ(state.botDiceValues.size(), 100u);
    ASSERT_EQ(state.botDelays.size(), 100u);
    for (int v : state.botDiceValues) EXPECT_TRUE(v >= 1 && v <= 6) << v;
    auto range = match::BotDelayRange(state.PlayerTime);
    for (float d : state.botDelays) EXPECT_TRUE(d >= range.low && d <= range.high) << d;
    ASSERT_EQ(static_cast<int>(state.mOpponents.size()), seats - 1);
    std::set<std::string> names;
    for (int n = 1; n < seats; ++n) {
        const Opponent& o = state.mOpponents[n - 1];
        EXPECT_EQ(o.mId, "_BOT_" + std::to_string(n));
        EXPECT_TRUE(o.isBot());
        auto value = [&o](const char* key) {
            auto it = o.data.find(key);
            return it == o.data.end() ? -1 : ParseDecimalInt(it->second.Value).value_or(-1);
        };
        const std::string name = o.data.at("PLAYER_NAME").Value;
        EXPECT_EQ(name.rfind("Guest_", 0), 0u) << name;
        int number = std::stoi(name.substr(6));
        EXPECT_TRUE(number >= 100000 && number < 999999) << name;
        names.insert(name);
        int avatar = value("AVATAR_INDEX"), frame = value("AVATAR_FRAME_INDEX");
        EXPECT_TRUE(avatar >= 0 && avatar <= static_cast<int>(config.botAvatars.size()) - 2)
            << avatar;
        EXPECT_TRUE(frame >= 0 && frame <= static_cast<int>(config.customAvatarFrames.size()) - 2)
            << frame;
        EXPECT_TRUE(value("PLAYER_LEVEL") >= 1 && value("PLAYER_LEVEL") <= 9);
        EXPECT_TRUE(value("PLAYER_DICE") >= 0 && value("PLAYER_DICE") <= 5);
        EXPECT_TRUE(value("PLAYER_PAWN") >= 0 && value("PLAYER_PAWN") <= 4);
        ASSERT_TRUE(o.mAvatar && o.mFrame);
        EXPECT_EQ(*o.mAvatar, config.RandomAvatar(avatar));
        EXPECT_EQ(*o.mFrame, config.GetFrame(frame));
    }
    EXPECT_EQ(static_cast<int>(names.size()), seats - 1);
}

}  // namespace ludo::testing
