#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Components.h"
#include "game/core/ui/PlayTween.h"
#include "game/match/MatchFlow.h"
#include "game/match/SeatClock.h"
#include "game/match/TurnRules.h"
#include "game/match/notation/SavedMatch.h"
#include "game/match/results/MatchRewards.h"
#include "game/match/screen/MatchContext.h"

namespace ludo {

class Config;
class PlayerController;
class LudoGameController;
class MatchRoom;
class GameFinishWindowController;

// One match on screen: prepares the board and the seats, shows the start, finish, watch-or-leave
// and winner popups, starts each turn, runs the seat rings and auto-play, places the finishers and
// ends the match, and carries the screen's buttons.
class GameGUIController : public engine::Component {
public:
    explicit GameGUIController(std::shared_ptr<MatchContext> match);

    static GameGUIController* Instance() { return instance_; }

    // Scene references.
    engine::Node* Popup_Start = nullptr;
    engine::Node* Popup_StartPanel = nullptr;
    engine::Node* You_Start = nullptr;
    engine::Node* Opp_Start = nullptr;
    engine::Text* gameHint = nullptr;
    PlayTween* mInfoObject = nullptr;
    PlayTween* mMenuObject = nullptr;
    engine::Button* mInfoButton = nullptr;
    engine::Text* firstPrizeText = nullptr;
    engine::Text* secondPrizeText = nullptr;
    engine::Text* gameTypeText = nullptr;
    engine::Text* entryText = nullptr;
    engine::Text* infoModeText = nullptr;     // the info panel: mode, seats, and the mode's rules
    engine::Text* infoPlayersText = nullptr;
    engine::Text* infoRulesText = nullptr;
    engine::Text* infoDiceCaption = nullptr;  // the seed hash of a match whose server draws the dice
    engine::Text* infoDiceHashText = nullptr;
    // Shows the dice's seed hash in the info panel (or hides its rows when there is none).
    void ShowDiceHash();
    MatchContext& match() { return *match_; }
    engine::Text* statusText = nullptr;  // the line under the board: whose turn, what to do
    std::array<PlayerController*, 4> mPlayers{};
    engine::Node* ludoBoard = nullptr;
    engine::Node* mChatButton = nullptr;
    engine::SoundSource* mAudioSource = nullptr;
    engine::Node* autoPlay = nullptr;
    engine::Node* Popup_Finish = nullptr;
    engine::Node* Popup_FinishPanel = nullptr;
    engine::Node* You_Won = nullptr;
    engine::Node* Opp_Won = nullptr;
    engine::Text* finishPlaceText = nullptr;
    engine::Image* finishBadge = nullptr;  // the place badge on the finish popup
    PlayTween* Popup_WatchorLeave = nullptr;
    PlayTween* mGameOverPopup = nullptr;
    engine::Text* winnerText = nullptr;
    engine::Text* resultsText = nullptr;  // the finishing order under the winner line
    LudoGameController* rules = nullptr;
    GameFinishWindowController* finishWindow = nullptr;  // online matches end on it
    std::string WinSoundClip, myTurnAudioClip, oppoTurnAudioClip, messageClip, m_AudioClipOut, m_AudioClipIn;

    // Match state.
    std::shared_ptr<const Config> mConfig;
    std::string myId;
    std::string currentPlayerIndex;
    int firstPlacePrize = 0;
    int secondPlacePrize = 0;
    int requiredToStart = 0;
    int payers = 0;  // the people at the table when the board was prepared: each paid the fee
    // What the end of this match gave the local player (online; absent before the end or offline).
    const std::optional<GrantedResult>& result() const { return result_; }
    bool IsGameFinished = false;
    match::AutoPlay mAutoPlay;
    unsigned turnSerial = 0;  // grows with every turn start
    std::unique_ptr<match::MatchFlow> flow;
    std::unique_ptr<MatchRoom> room;  // the room of an online match; null offline

    int ActivePlayersInRoom() const;
    bool iFinished() const;
    const std::vector<int>& playersFinished() const;
    bool mAutoPlayOn() const { return mAutoPlay.on(); }
    int mCounter() const { return mAutoPlay.count(); }

    // A seat played on this device by a person: the local player's, and offline every seat that is
    // not the computer's (people sharing the device).
    bool IsLocalPerson(const PlayerController* seat) const;
    // More than one person plays on this device: texts name the person in turn instead of "you".
    bool PeopleShare() const;
    // Offline, the match as it stands is written to the settings store: `next` is what the seat in
    // turn does when it goes on, `turn` the bookkeeping it goes on with.
    void SaveMatch(match::SavedMatch::Next next, const match::TurnState& turn);
    bool resumed = false;  // the match went on from a saved one

    // People sharing the device may have the board turn to face the person in turn ("TURN_BOARD"
    // in the settings, switched by the round button `mTurnBoardButton`); computer turns leave it
    // where it is. Off, seat 0 stays at the bottom left.
    bool turnBoard = false;
    engine::Node* mTurnBoardButton = nullptr;
    engine::Image* mTurnBoardIcon = nullptr;
    std::array<engine::Vec2, 4> seatCorners{};  // where each corner's seat plate is centred
    void ToggleTurnBoard();
    // Draws the board, its pawns and the seats with `seat`'s yard at the bottom left.
    void FaceSeat(int seat);
    int facedSeat() const { return facedSeat_; }

    // Called by the rules.
    void SendFinishTurn();
    // The turn passes on from the seat in turn (after its end here, or reported by its device).
    void PassTurnOn();
    // Another device's seat ended its turn: the match may be stalled here too.
    void RemoteTurnEnded();
    // The player of a seat left the room: the seat shows it, its pawns go home, its turns pass.
    void SetPlayerDisconnected(PlayerController* seat);
    // One line of the match's record (MatchContext::record).
    void Record(const std::string& line);
    // The match's rolls as its record has them ("roll <id> <value>"), what the dice check reads.
    const std::vector<std::string>& diceRecord() const { return diceRecord_; }
    bool Online() const;
    void FinishedGame();
    void PauseTimers();
    void RestartTimer(match::TimerAction action);
    void CheckForAutoPlay(bool check);
    void StartTimer();
    void StopTimers();
    void SetTurn();
    void PlaySound(const std::string& clip);
    // The status line follows the turn: what the rolled number allows, and that a seat rolls again.
    void ShowRoll(const PlayerController* seat, int roll, match::HighlightOutcome outcome);
    void ShowRollAgain(const PlayerController* seat);
    // The local player's pawn (or block) starts its move, tapped or moved for him.
    void ShowOwnMove(int roll, bool block);

    // Buttons.
    void OnLeave();
    // Straight back to the menu, without asking: the match is over.
    void LeaveNow();
    void OnPlayAgain();
    void OnShowSettings();
    void ShowInfo();
    void ShowMenu();
    void Watch();

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Update() override;
    ~GameGUIController() override;
    // A touch anywhere that no button takes hands the game back to the player.
    bool HandlesPointer() const override { return true; }
    void OnPointerDown(const engine::PointerEvent&) override { CheckForAutoPlay(false); }

private:
    void PrepareBoard();
    void LeaveAction();
    void SetCurrentPlayerIndex(const std::string& id);
    void ShowPlace(int seat);
    void CheckStalled();
    // Ends the match by progress when no seat can ever move again (after a turn without a move).
    bool FinishIfStalled();
    void StopAndFinishGame();
    void UpdateStatus();
    // Starts the turn of the seat in turn: a fresh turn, or (`fresh` false) another roll in it.
    void BeginSeatTurn(bool fresh);
    // Puts the saved match on the board; false when its seats are not those set up (a new match
    // is played then).
    bool ResumeSaved();
    void ShowTurnBoardChoice();  // the button's icon bright while the board turns
    engine::Task StartAnimation();
    engine::Task ResumeAnimation();
    engine::Task WaitForPlayersToStart();
    engine::Task FinishAnimation(int seat);
    engine::Task ShowGameFinishWindow();
    void GameOver(const std::string& name);
    // What the end of the match reports for the local player's place (achievements, the score).
    void ReportResultAchievements();
    // Online, when the places are decided: the local place's coins owed, its statistics,
    // experience and chest, in one save (once per match). The results window pays the owed coins
    // and checks the level.
    void GrantResult();
    static inline GameGUIController* instance_ = nullptr;
    bool finishWindowStarted_ = false;
    std::optional<GrantedResult> result_;
    std::vector<std::string> diceRecord_;  // what this match gave the local player (online)
    bool pointerWasHeld_ = false;
    std::optional<match::SavedMatch> saved_;  // the match going on, until its turn has started
    int boardTurn_ = 0;
    int facedSeat_ = 0;
    std::shared_ptr<MatchContext> match_;
};

}  // namespace ludo
