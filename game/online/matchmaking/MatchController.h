#pragma once

#include <string>
#include <vector>

#include "engine/core/Components.h"
#include "game/account/Opponent.h"
#include "game/core/state/GameManager.h"
#include "game/core/ui/CanvasElement.h"

namespace ludo {

class BackendRooms;
class Config;

// One seat of the waiting screen: a picture cycling through computer faces while it searches,
// then the person (or computer) seated there, its name and level.
struct MatchSlot {
    engine::Node* root = nullptr;
    engine::Image* avatar = nullptr;
    engine::Image* frame = nullptr;
    engine::Text* name = nullptr;
    engine::Text* level = nullptr;
    engine::Node* inviteButton = nullptr;
    engine::Node* coinsFrom = nullptr;  // where this seat's entry fee starts its flight
    Opponent mOpponent;
    bool connected = false;
    bool animating = false;
};

// The waiting screen between the set-up screens and the match: the local player and one slot per
// opponent seat, the room request, seats filled as profiles arrive, the private room's code, the
// time-out and the start sequence in which every seat's entry fee flies into the pot.
class MatchController : public CanvasElement {
public:
    MatchController(GameManager& state, BackendRooms* rooms, const Config* config)
        : state_(state), rooms_(rooms), config_(config) {}

    static constexpr double kTimeout = 45;  // seconds alone before "Match not found. Try Again"
    static constexpr const char* kNotFound = "Match not found. Try Again";
    static constexpr const char* kLostTitle = "Connection lost";
    static constexpr const char* kLostText = "The game server cannot be reached. Try again in a moment.";

    engine::Node* randomMatch = nullptr;
    engine::Node* privateMatch = nullptr;
    engine::Node* matchPlayers = nullptr;
    engine::Node* vsObject = nullptr;
    engine::Node* coinsTarget = nullptr;
    engine::Text* coinsTargetText = nullptr;  // the pot's sum
    engine::Text* gameHint = nullptr;
    engine::Text* targetText = nullptr;
    engine::Node* gameTip = nullptr;
    MatchSlot Me;
    std::vector<MatchSlot> Opponents;  // three slots; the first RequiredPlayers - 1 are used
    engine::Button* backButton = nullptr;
    engine::Button* buttonStart = nullptr;
    engine::Button* buttonShare = nullptr;
    engine::Text* roomIDText = nullptr;
    engine::Node* flyingCoins = nullptr;  // the coins of the start sequence are made under it
    std::string m_initClip, m_PlayerJoinClip, m_PlayerLeftClip, searchClip;
    std::string mRoomID;

    void Subscribe() override;
    void Unsubscribe() override;
    void OnStartShowing() override;
    void OnFinishHiding() override;
    void Update() override;

    void OnBack();
    void OnPlay();
    void DoTheLeave();
    // Whether the search sound plays now (for tests and the headless robot).
    bool Searching() const { return searchChannel_ >= 0; }
    // Coins in flight or landed in the pot during the start sequence.
    int coinsFlown = 0;

    // The room side's hooks land here (and a picture of the screen calls them itself).
    void OnOpponentJoined(const Opponent& opponent);
    void OnOpponentLeft(const Opponent& opponent);
    void OnRoomCode(std::string code);
    void OnRequestStart();  // the room starts: the start sequence, once
    void OnConnectionLost();  // the room service is gone: leave the wait and say so

private:
    void OnRequestGameMatch(std::string room);
    void MatchingSteps();
    void StartSequence();
    void TimeOut();
    void Refresh(MatchSlot& slot);
    void FlyCoins(engine::Node* from, int amount);
    void StopSearchSound();
    engine::TaskHandle After(float seconds, std::function<void()> step);
    void CancelSteps();
    void SeatReturning();

    GameManager& state_;
    BackendRooms* rooms_;
    const Config* config_;
    std::vector<engine::TaskHandle> steps_;
    engine::TaskHandle timeout_;
    int searchChannel_ = -1;
    // The people of a private match coming back to its room, seated again once the slots show.
    std::vector<Opponent> returning_;
    bool starting_ = false;
    double searchFlip_ = 0;
    int searchFace_ = 0;
};

// Builds the matchmaking screen ("MatchScreen") under `canvas`, and gives it the room side's start
// hook; `rooms` may be null (a screenshot).
MatchController* BuildMatchScreen(engine::Node* canvas, GameManager& state, BackendRooms* rooms, const Config* config);

}  // namespace ludo
