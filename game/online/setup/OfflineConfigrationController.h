#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Components.h"
#include "engine/status/Status.h"
#include "game/core/state/Enums.h"
#include "game/core/state/GameManager.h"
#include "game/core/ui/BasePopup.h"
#include "game/match/Random.h"
#include "game/match/notation/SavedMatch.h"

namespace engine {
class TextInput;
}

namespace ludo {

class Config;

// The question a saved unfinished match raises on the menu's offline entry: go on with it, or set
// up a new one.
class OfflineContinuePopup : public BasePopup {
public:
    engine::Text* summary = nullptr;  // what the saved match is: mode, seats, names
    engine::Button* BtnContinue = nullptr;
    engine::Button* BtnNewMatch = nullptr;
};

// The offline set-up popup: rule set, number of seats and opponent kind, then the match on this
// device: against computer seats, or (LOCAL) with people sharing it, each seat a person or the
// computer. Opens on RequesOfflineMode; a saved unfinished match is offered first.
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

    // The seats when people share the device (LOCAL): a row per seat with the name typed for it
    // and its kind (person, computer); the first seat is always a person. Shown for LOCAL only, as
    // many as the players chosen; `OpponentNote` in their place otherwise.
    std::array<engine::Node*, 4> SeatRows{};
    std::array<engine::TextInput*, 4> SeatNames{};
    std::array<std::vector<engine::Toggle*>, 4> SeatKindToggles;  // person, computer
    engine::Node* OpponentNote = nullptr;
    std::array<bool, 4> mSeatPerson{true, true, false, false};
    // The prompt of a saved match; none: a saved match is never offered.
    OfflineContinuePopup* continuePopup = nullptr;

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
    // The saved match's prompt: go on with it, or set up a new match.
    void OnContinue();
    void OnNewMatch();
    // The name a seat plays under: the one typed, else "Player n".
    std::string SeatName(int seat) const;

    // A new computer script, and reading one into the central state (the computer seats' rules).
    std::string generateBotMoves();
    engine::Status extractBotMoves(const std::string& script);

private:
    void OnRequest();
    void RefreshSeats();
    void KeepSeats();
    void Listen(std::vector<engine::Toggle*>& group, std::function<void(int)> store);
    match::RandomSource& Random();
    std::vector<engine::Toggle*> listened_;
    std::optional<match::SavedMatch> offered_;  // the saved match the prompt offers
    std::string offeredText_;
    GameManager& state_;
};

}  // namespace ludo
