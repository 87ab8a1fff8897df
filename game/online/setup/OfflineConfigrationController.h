#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Components.h"
#include "engine/status/Status.h"
#include "game/core/state/Enums.h"
#include "game/core/state/GameManager.h"
#include "game/core/ui/BasePopup.h"
#include "game/match/Random.h"

namespace ludo {

class Config;

// The offline set-up popup: rule set, number of seats and opponent kind, then the match against
// computer seats on this device. Opens on RequesOfflineMode.
class OfflineConfigrationController : public BasePopup {
public:
    // The state it reads and changes; the app's own unless a builder or test hands in another.
    explicit OfflineConfigrationController(GameManager& state = GameManager::Instance()) : state_(state) {}

    std::vector<engine::Toggle*> GameModeToggles;      // Classic, Quick, Master
    std::vector<engine::Toggle*> OpponentTypeToggles;  // local player, computer
    std::vector<engine::Toggle*> playerCountToggles;   // 2, 3, 4 seats
    std::vector<engine::Toggle*> SpeedToggles;         // normal, fast (stored in the settings)
    std::vector<engine::Toggle*> LevelToggles;         // the computer's level: normal, hard
    engine::Button* BtnClose = nullptr;
    engine::Button* BtnPlay = nullptr;
    std::string m_MatchAudioClip;

    GameMode mGameMode = GameMode::Classic;
    OpponentType mOpponentType = OpponentType::LocalPlayer;
    PlayerCount mPlayerCount = PlayerCount::TwoPlayers;
    bool mHardComputer = false;  // kept in the settings (COMPUTER_LEVEL)

    // Where the profiles and the script draw from; a fresh random source when unset.
    std::shared_ptr<match::RandomSource> random;
    // The backend account id, when a login has given one; empty offline.
    std::function<std::string()> backendId;
    // Shows the main menu's banner again after closing; nothing when unset.
    std::function<void()> showMenuBanner;
    // Tells the layout that the rule set changed (its hint line follows it).
    std::function<void(GameMode)> onModeChanged;

    void Subscribe() override;
    void Unsubscribe() override;
    void OnStartShowing() override;
    void OnFinishHiding() override;

    void OnClose();
    void OnPlay();

    // A new computer script, and reading one into the central state (the computer seats' rules).
    std::string generateBotMoves();
    engine::Status extractBotMoves(const std::string& script);

private:
    void OnRequest() { AnimateShow(); }
    void Listen(std::vector<engine::Toggle*>& group, std::function<void(int)> store);
    match::RandomSource& Random();
    std::vector<engine::Toggle*> listened_;
    GameManager& state_;
};

}  // namespace ludo
