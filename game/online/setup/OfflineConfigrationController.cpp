#include "game/online/setup/OfflineConfigrationController.h"

#include <random>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/components/TextInput.h"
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

std::string NameKey(int seat) { return std::string(StoredKeys::OFFLINE_SEAT_NAME_PREFIX) + std::to_string(seat + 1); }

// Spaces around a typed name are not part of it.
std::string Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

const char* ModeTitle(match::Mode mode) {
    switch (mode) {
        case match::Mode::Classic: return "Classic";
        case match::Mode::Quick: return "Quick";
        case match::Mode::Master: return "Master";
    }
    return "";
}

// "Classic match of 3: Anna, Ben and the computer. Anna's turn."
std::string Summary(const match::SavedMatch& saved) {
    std::string names;
    int computers = 0;
    std::vector<std::string> people;
    for (const match::SavedMatch::Seat& seat : saved.seats) {
        if (seat.computer) ++computers;
        else people.push_back(seat.name);
    }
    for (std::size_t i = 0; i < people.size(); ++i) {
        if (i > 0) names += i + 1 == people.size() && computers == 0 ? " and " : ", ";
        names += people[i];
    }
    if (computers > 0)
        names += std::string(" and ") + (computers == 1 ? "the computer" : std::to_string(computers) + " computer seats");
    std::string turn;
    for (const match::SavedMatch::Seat& seat : saved.seats)
        if (seat.seat == saved.position.currentSeat) turn = seat.computer ? seat.name + " (computer)" : seat.name;
    return std::string(ModeTitle(saved.position.mode)) + " match of " + std::to_string(saved.seats.size()) + ": " +
           names + ".\n" + turn + " is in turn.";
}

}  // namespace

void OfflineConfigrationController::OnRequest() {
    engine::SettingsStore& settings = engine().settings();
    const std::string text = settings.GetString(kSavedMatchKey);
    auto saved = OfflineMatchSetup::LoadSaved(settings);
    if (saved && saved->ok() && continuePopup) {
        offered_ = std::move(**saved);
        offeredText_ = text;
        if (continuePopup->summary) continuePopup->summary->text = Summary(*offered_);
        continuePopup->AnimateShow();
        return;
    }
    // LoadSaved has removed a save that does not read; the player is told, and sets up anew.
    if (saved && !saved->ok())
        Events::RequestAlertPopup.Call("SAVED MATCH",
                                       "The saved match could not be read (it is from an older version of the game "
                                       "or damaged) and has been removed.");
    AnimateShow();
}

void OfflineConfigrationController::OnContinue() {
    auto* holder = StaticDataController::Instance();
    if (!offered_ || !holder || !holder->mConfig) {
        Events::RequestToast.Call("The saved match could not be started");
        return;
    }
    if (continuePopup) continuePopup->AnimateHide();
    OfflineMatchSetup::Continue(state_, *holder->mConfig, *offered_, offeredText_);
    offered_.reset();
    PlayUiSound(m_MatchAudioClip);
    if (!OfflineMatchSetup::LoadGameScene(state_, engine())) Events::RequestToast.Call("The match could not be started");
}

void OfflineConfigrationController::OnNewMatch() {
    // The saved match stays until a new one starts: closing the set-up keeps it on offer.
    offered_.reset();
    if (continuePopup) continuePopup->AnimateHide();
    AnimateShow();
}

std::string OfflineConfigrationController::SeatName(int seat) const {
    const engine::TextInput* input = SeatNames[static_cast<std::size_t>(seat)];
    std::string name = input ? Trimmed(input->text()) : std::string();
    return name.empty() ? "Player " + std::to_string(seat + 1) : name;
}

void OfflineConfigrationController::RefreshSeats() {
    const bool local = mOpponentType == OpponentType::LocalPlayer;
    for (int i = 0; i < 4; ++i)
        if (SeatRows[static_cast<std::size_t>(i)]) SeatRows[static_cast<std::size_t>(i)]->SetActive(local && i < ToInt(mPlayerCount));
    if (OpponentNote) OpponentNote->SetActive(!local);
}

void OfflineConfigrationController::KeepSeats() {
    engine::SettingsStore& settings = engine().settings();
    std::string kinds;
    for (int i = 0; i < 4; ++i) {
        kinds += mSeatPerson[static_cast<std::size_t>(i)] ? 'P' : 'C';
        if (const engine::TextInput* input = SeatNames[static_cast<std::size_t>(i)])
            settings.SetString(NameKey(i), Trimmed(input->text()));
    }
    settings.SetString(StoredKeys::OFFLINE_SEAT_KINDS_KEY, kinds);
    if (engine::Status saved = settings.Save(); !saved.ok())
        engine::Log::Warning("The offline seats are not saved yet: " + saved.ToString());
}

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
    Listen(OpponentTypeToggles, [this](int i) {
        mOpponentType = static_cast<OpponentType>(i);
        RefreshSeats();
    });
    Listen(playerCountToggles, [this](int i) {
        mPlayerCount = static_cast<PlayerCount>(i + 2);
        RefreshSeats();
    });
    // The seats as they were set up the last time: names and kinds.
    const std::string kinds = settings.GetString(StoredKeys::OFFLINE_SEAT_KINDS_KEY, "PPCC");
    for (int i = 0; i < 4; ++i) {
        const auto at = static_cast<std::size_t>(i);
        mSeatPerson[at] = i == 0 || (at < kinds.size() ? kinds[at] == 'P' : i == 1);
        if (SeatNames[at]) SeatNames[at]->SetText(settings.GetString(NameKey(i)));
        std::vector<engine::Toggle*>& kind = SeatKindToggles[at];
        if (kind.size() != 2) continue;
        for (std::size_t k = 0; k < 2; ++k)
            if (kind[k]) kind[k]->SetIsOn((k == 0) == mSeatPerson[at], false);
        if (i == 0) continue;  // the first seat is the player holding the device
        Listen(kind, [this, at](int k) { mSeatPerson[at] = k == 0; });
    }
    RefreshSeats();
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
    if (mOpponentType == OpponentType::LocalPlayer) {
        // People share the device: each seat as set up, with the name typed for it.
        std::vector<OfflineSeat> seats(static_cast<std::size_t>(ToInt(mPlayerCount)));
        for (std::size_t i = 0; i < seats.size(); ++i) {
            seats[i].person = i == 0 || mSeatPerson[i];
            seats[i].name = SeatName(static_cast<int>(i));
        }
        KeepSeats();
        OfflineMatchSetup::ApplySeats(state, *holder->mConfig, mGameMode, seats, Random(),
                                      backendId ? backendId() : std::string());
    } else {
        OfflineMatchSetup::Apply(state, *holder->mConfig, mGameMode, ToInt(mPlayerCount), Random(),
                                 backendId ? backendId() : std::string());
    }
    // A new match replaces the one saved before.
    OfflineMatchSetup::Forget(engine().settings());
    state.HardComputer = mHardComputer;
    PlayUiSound(m_MatchAudioClip);
    if (!OfflineMatchSetup::LoadGameScene(state, engine())) Events::RequestToast.Call("The match could not be started");
}

}  // namespace ludo
