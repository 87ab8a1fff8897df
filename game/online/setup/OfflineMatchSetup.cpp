#include "game/online/setup/OfflineMatchSetup.h"

#include <algorithm>
#include <cassert>
#include <map>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/core/config/Config.h"
#include "game/core/state/GameManager.h"
#include "game/match/Bots.h"
#include "game/account/StoredKeys.h"

namespace ludo {

void OfflineMatchSetup::Apply(GameManager& state, const Config& config, GameMode mode, int playerCount,
                              match::RandomSource& random, std::string_view backendId) {
    const int seats = std::clamp(playerCount, ToInt(PlayerCount::TwoPlayers), ToInt(PlayerCount::FourPlayers));
    std::vector<OfflineSeat> all(static_cast<std::size_t>(seats));
    all[0].person = true;
    ApplySeats(state, config, mode, all, random, backendId);
}

namespace {

void FillCommon(GameManager& state, GameMode mode, int seats, std::string_view backendId) {
    state.OfflineMode = true;
    state.Mode = mode;
    state.firstPlayerInGame = backendId.empty() ? std::string(kLocalPlayerId) : std::string(backendId);
    state.RequiredPlayers = seats;
    state.ReadyPlayersCount = seats;
    state.mPlayersCount = seats;
    state.mOpponents.clear();
    state.RoomOwner = true;
    state.GameScene = kGameSceneName;
    state.savedMatch.clear();
    state.localPersonName.clear();
}

Opponent Person(std::string id, const std::string& name) {
    Opponent person;
    person.mId = std::move(id);
    person.data[std::string(StoredKeys::PLAYER_NAME_KEY)].Value = name;
    return person;
}

Opponent Computer(const Config& config, std::string id, const std::map<std::string, std::string>& data) {
    Opponent bot;
    bot.mId = std::move(id);
    for (const auto& [key, value] : data) bot.data[key].Value = value;
    auto index = [&bot](std::string_view key) {
        auto it = bot.data.find(key);
        return it == bot.data.end() ? 0 : ParseDecimalInt(it->second.Value).value_or(0);
    };
    bot.mAvatar = config.RandomAvatar(index(StoredKeys::AVATAR_INDEX_KEY));
    bot.mFrame = config.GetFrame(index(StoredKeys::AVATAR_FRAME_INDEX_KEY));
    return bot;
}

}  // namespace

void OfflineMatchSetup::ApplySeats(GameManager& state, const Config& config, GameMode mode,
                                   const std::vector<OfflineSeat>& seatList, match::RandomSource& random,
                                   std::string_view backendId) {
    const int seats = std::clamp(static_cast<int>(seatList.size()), ToInt(PlayerCount::TwoPlayers),
                                 ToInt(PlayerCount::FourPlayers));
    // Offline the device writes its own script and reads it at once; it never fails on our own text.
    std::string script = match::generateBotMoves(random, state.PlayerTime);
    [[maybe_unused]] const engine::Status read = match::extractBotMoves(script, state.botDiceValues, state.botDelays);
    assert(read.ok());
    FillCommon(state, mode, seats, backendId);
    if (!seatList.empty()) state.localPersonName = seatList[0].name;
    int avatars = static_cast<int>(config.botAvatars.size());
    int frames = static_cast<int>(config.customAvatarFrames.size());
    int computers = 0;
    for (int n = 1; n < seats; ++n) {
        const bool person = n < static_cast<int>(seatList.size()) && seatList[static_cast<std::size_t>(n)].person;
        if (person) {
            state.mOpponents.push_back(Person("Player_" + std::to_string(n + 1), seatList[static_cast<std::size_t>(n)].name));
        } else {
            // Computer seats are numbered among themselves, as when they are all computers.
            state.mOpponents.push_back(Computer(config, match::BotId(++computers), match::CreateFakeData(random, avatars, frames)));
        }
    }
}

void OfflineMatchSetup::Continue(GameManager& state, const Config& config, const match::SavedMatch& saved,
                                 std::string text) {
    FillCommon(state, static_cast<GameMode>(saved.position.mode), static_cast<int>(saved.seats.size()), {});
    state.botDiceValues = saved.botDiceValues;
    state.botDelays = saved.botDelays;
    state.HardComputer = saved.hardComputer;
    for (const match::SavedMatch::Seat& seat : saved.seats) {
        if (seat.seat == 0) {
            state.localPersonName = seat.name;
            continue;
        }
        if (!seat.computer) {
            state.mOpponents.push_back(Person(seat.id, seat.name));
            continue;
        }
        state.mOpponents.push_back(Computer(config, seat.id,
                                            {{std::string(StoredKeys::PLAYER_NAME_KEY), seat.name},
                                             {std::string(StoredKeys::AVATAR_INDEX_KEY), std::to_string(seat.avatar)},
                                             {std::string(StoredKeys::AVATAR_FRAME_INDEX_KEY), std::to_string(seat.frame)},
                                             {std::string(StoredKeys::PLAYER_LEVEL_KEY), std::to_string(seat.level)}}));
    }
    state.savedMatch = std::move(text);
}

std::optional<engine::StatusOr<match::SavedMatch>> OfflineMatchSetup::LoadSaved(engine::SettingsStore& settings) {
    if (!settings.HasKey(kSavedMatchKey)) return std::nullopt;
    engine::StatusOr<match::SavedMatch> saved = match::ReadSavedMatch(settings.GetString(kSavedMatchKey));
    if (!saved.ok()) {
        engine::Log::Warning("The saved offline match is removed: " + saved.status().ToString());
        Forget(settings);
    }
    return saved;
}

engine::Status OfflineMatchSetup::Store(engine::SettingsStore& settings, const match::SavedMatch& saved) {
    settings.SetString(kSavedMatchKey, match::WriteSavedMatch(saved));
    return settings.Save();
}

void OfflineMatchSetup::Forget(engine::SettingsStore& settings) {
    if (!settings.HasKey(kSavedMatchKey)) return;
    settings.DeleteKey(kSavedMatchKey);
    if (engine::Status saved = settings.Save(); !saved.ok())
        engine::Log::Warning("The finished offline match is not removed from the settings yet: " + saved.ToString());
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
