#include "game/online/setup/OfflineMatchSetup.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/core/config/Config.h"
#include "game/core/state/GameManager.h"
#include "game/match/Bots.h"
#include "game/account/StoredKeys.h"

namespace ludo {

void OfflineMatchSetup::Apply(GameManager& state, const Config& config, GameMode mode, int playerCount,
                              match::RandomSource& random, std::string_view backendId) {
    int seats = std::clamp(playerCount, ToInt(PlayerCount::TwoPlayers), ToInt(PlayerCount::FourPlayers));
    state.OfflineMode = true;
    // Offline the device writes its own script and reads it at once; it never fails on our own text.
    std::string script = match::generateBotMoves(random, state.PlayerTime);
    [[maybe_unused]] const engine::Status read = match::extractBotMoves(script, state.botDiceValues, state.botDelays);
    assert(read.ok());
    state.Mode = mode;
    state.firstPlayerInGame = backendId.empty() ? std::string(kLocalPlayerId) : std::string(backendId);
    state.RequiredPlayers = seats;
    state.ReadyPlayersCount = seats;
    state.mPlayersCount = seats;
    state.mOpponents.clear();
    state.RoomOwner = true;
    state.GameScene = kGameSceneName;
    int avatars = static_cast<int>(config.botAvatars.size());
    int frames = static_cast<int>(config.customAvatarFrames.size());
    for (int n = 1; n < seats; ++n) {
        Opponent bot;
        bot.mId = match::BotId(n);
        for (auto& [key, value] : match::CreateFakeData(random, avatars, frames)) bot.data[key].Value = value;
        auto index = [&bot](std::string_view key) {
            auto it = bot.data.find(key);
            return it == bot.data.end() ? 0 : ParseDecimalInt(it->second.Value).value_or(0);
        };
        bot.mAvatar = config.RandomAvatar(index(StoredKeys::AVATAR_INDEX_KEY));
        bot.mFrame = config.GetFrame(index(StoredKeys::AVATAR_FRAME_INDEX_KEY));
        state.mOpponents.push_back(std::move(bot));
    }
}

bool OfflineMatchSetup::LoadGameScene(GameManager& state, engine::Engine& engine) {
    if (state.gameSceneStarted) return true;
    if (!engine.scenes().LoadSceneAsync(state.GameScene)) {
        engine::Log::Error("Loading scene " + state.GameScene + " failed: it is not in the build");
        return false;
    }
    state.gameSceneStarted = true;
    return true;
}

}  // namespace ludo
