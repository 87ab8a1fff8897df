#include "tests/match_screen/OfflineMatch.h"

#include "game/core/config/Config.h"
#include "game/core/startup/StaticDataController.h"
#include "game/core/state/GameManager.h"
#include "game/match/Bots.h"
#include "game/match/Random.h"

namespace ludo::testing {

void SetUpOfflineMatch(GameMode mode, int players, std::uint64_t seed) {
    GameManager& gm = GameManager::Instance();
    match::SeededRandom random(seed);
    const Config* config = StaticDataController::Instance() ? StaticDataController::Instance()->mConfig.get() : nullptr;
    gm.OfflineMode = true;
    match::extractBotMoves(match::generateBotMoves(random, gm.PlayerTime), gm.botDiceValues, gm.botDelays);
    gm.Mode = mode;
    gm.firstPlayerInGame = "Player_1";
    gm.RequiredPlayers = gm.ReadyPlayersCount = gm.mPlayersCount = players;
    gm.mOpponents.clear();
    gm.RoomOwner = true;
    for (int n = 1; n < players; ++n) {
        Opponent o;
        o.mId = match::BotId(n);
        const int avatars = config ? static_cast<int>(config->botAvatars.size()) : 12;
        const int frames = config ? static_cast<int>(config->customAvatarFrames.size()) : 8;
        for (auto& [key, value] : match::CreateFakeData(random, avatars, frames)) o.data[key].Value = value;
        if (config) {
            o.mAvatar = config->RandomAvatar(std::stoi(o.data["AVATAR_INDEX"].Value));
            o.mFrame = config->GetFrame(std::stoi(o.data["AVATAR_FRAME_INDEX"].Value));
        }
        gm.mOpponents.push_back(std::move(o));
    }
    gm.GameScene = "GameScene";
}

}  // namespace ludo::testing
