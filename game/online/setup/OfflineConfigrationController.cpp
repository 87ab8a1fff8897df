#include "game/online/setup/OfflineConfigrationController.h"

#include <random>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/account/StoredKeys.h"
#include "game/core/config/Config.h"
#include "game/core/config/StaticDataController.h"
#include "game/core/state/GameManager.h"
#include "game/core/ui/Events.h"
#include "game/core/ui/UiSound.h"
#include "game/match/Bots.h"
#include "game/match/MatchPace.h"
#include "game/online/setup/OfflineMatchSetup.h"

namespace ludo {

void OfflineConfigrationController::Subscribe() {
    Events::RequesOfflineMode += ludo::Event<>::Bind(this, &OfflineConfigrationController::OnRequest);
}

void OfflineConfigrationController::Unsubscribe() {
    Events::RequesOfflineMode -= ludo::Event<>::Bind(this, &OfflineConfigrationController::OnRequest);
}

namespace {

int FirstOn(const std::vector<engine::Toggle*>& group) {
    for (std::size_t i = 0; i < group.size(); ++i)
        if (group[i] && group[i]->isOn()) return static_cast<int>(i);
    return 0;
}

}  // namespace

void OfflineConfigrationController::OnStartShowing() {
    mGameMode = static_cast<GameMode>(FirstOn(GameModeToggles));
    mOpponentType = static_cast<OpponentType>(FirstOn(OpponentTypeToggles));
    mPlayerCount = static_cast<PlayerCount>(FirstOn(playerCountToggles) + 2);
    if (onModeChanged) onModeChanged(mGameMode);
    engine::SettingsStore& settings = engine().settings();
    const int speed = settings.GetInt(MatchPace::kSettingKey, MatchPace::kNormal) == MatchPace::kFast ? 1 : 0;
    for (std::size_t i = 0; i < SpeedToggles.size(); ++i)
        if (SpeedToggles[i]) SpeedToggles[i]->SetIsOn(static_cast<int>(i) == speed, false);
    listened_.clear();
    Listen(GameModeToggles, [this](int i) {
        mGameMode = static_cast<GameMode>(i);
        if (onModeChanged) onModeChanged(mGameMode);
    });
    Listen(OpponentTypeToggles, [this](int i) { mOpponentType = static_cast<OpponentType>(i); });
    Listen(playerCountToggles, [this](int i) { mPlayerCount = static_cast<PlayerCount>(i + 2); });
    Listen(SpeedToggles, [&settings](int i) {
        settings.SetInt(MatchPace::kSettingKey, i == 1 ? MatchPace::kFast : MatchPace::kNormal);
        if (engine::Status saved = settings.Save(); !saved.ok())
            engine::Log::Warning("the match speed is not saved yet: " + saved.ToString());
    });
    mHardComputer = engine().settings().GetInt(StoredKeys::COMPUTER_LEVEL_KEY, 0) == 1;
    for (std::size_t i = 0; i < LevelToggles.size(); ++i)
        if (LevelToggles[i]) LevelToggles[i]->SetIsOn((i == 1) == mHardComputer, false);
    Listen(LevelToggles, [this](int i) {
        mHardComputer = i == 1;
        engine().settings().SetInt(StoredKeys::COMPUTER_LEVEL_KEY, i);
        // A failed save stays pending in the engine's store, which retries it.
        if (engine::Status saved = engine().settings().Save(); !saved.ok())
            engine::Log::Warning("The computer's level is not saved yet: " + saved.ToString());
    });
}

// One choice per group: turning a toggle on turns the others of its group off, and the chosen one
// cannot be turned off by tapping it again.
void OfflineConfigrationController::Listen(std::vector<engine::Toggle*>& group, std::function<void(int)> store) {
    for (std::size_t i = 0; i < group.size(); ++i) {
        engine::Toggle* toggle = group[i];
        if (!toggle) continue;
        listened_.push_back(toggle);
        toggle->onValueChanged = [&group, toggle, i, store](bool on) {
            if (!on) {
                bool anyOn = false;
                for (engine::Toggle* t : group) anyOn = anyOn || (t && t->isOn());
                if (!anyOn) toggle->SetIsOn(true, false);
                return;
            }
            for (engine::Toggle* other : group)
                if (other && other != toggle) other->SetIsOn(false, false);
            store(static_cast<int>(i));
        };
    }
}

void OfflineConfigrationController::OnFinishHiding() {
    for (engine::Toggle* toggle : listened_) toggle->onValueChanged = nullptr;
    listened_.clear();
}

void OfflineConfigrationController::OnClose() {
    AnimateHide();
    if (showMenuBanner) showMenuBanner();
}

match::RandomSource& OfflineConfigrationController::Random() {
    if (!random) random = std::make_shared<match::SeededRandom>((std::uint64_t{std::random_device{}()} << 32) ^ std::random_device{}());
    return *random;
}

std::string OfflineConfigrationController::generateBotMoves() {
    return match::generateBotMoves(Random(), state_.PlayerTime);
}

engine::Status OfflineConfigrationController::extractBotMoves(const std::string& script) {
    GameManager& state = state_;
    return match::extractBotMoves(script, state.botDiceValues, state.botDelays);
}

void OfflineConfigrationController::OnPlay() {
    auto* holder = StaticDataController::Instance();
    if (!holder || !holder->mConfig) {
        // Without the catalogues there are no computer profiles to seat.
        engine::Log::Error("Offline match not started: the configuration is not loaded");
        Events::RequestToast.Call("The game data could not be read");
        return;
    }
    GameManager& state = state_;
    // Every offline opponent is a computer seat, whatever kind was picked.
    OfflineMatchSetup::Apply(state, *holder->mConfig, mGameMode, ToInt(mPlayerCount), Random(),
                             backendId ? backendId() : std::string());
    state.HardComputer = mHardComputer;
    PlayUiSound(m_MatchAudioClip);
    if (!OfflineMatchSetup::LoadGameScene(state, engine())) Events::RequestToast.Call("The match could not be started");
}

}  // namespace ludo
