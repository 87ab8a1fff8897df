#pragma once

// The results window of an online match: every seat's row in finishing order, the local place
// paid (the prize's coins fly from the pot to the wallet and are paid as they land), the
// statistics and experience the match gave, the chest of a win, the level check with its popup,
// and then the rematch offer, the way back to a private room or the way out. While it is open the
// room's chat, emoji and rematch answers show as bubbles on their rows.
//
// What the match gives was granted, once per match, the moment the places were decided
// (GameGUIController::GrantResult); the window only pays the owed prize and shows the rest.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Components.h"
#include "game/core/ui/Base.h"
#include "game/match/results/MatchRewards.h"
#include "game/match/screen/MatchContext.h"

namespace ludo {

class CurrencyController;
class LevelUp;
class Loading;
class PlayAgainRequestNotification;
class PlayerController;

class GameFinishWindowController : public Base {
public:
    explicit GameFinishWindowController(std::shared_ptr<MatchContext> match) : match_(std::move(match)) {}

    struct Row {
        engine::Node* mObject = nullptr;
        engine::Image* mPlace = nullptr;
        engine::Image* mAvatar = nullptr;
        engine::Image* mFrame = nullptr;
        engine::Text* mRank = nullptr;
        engine::Text* mName = nullptr;
        engine::Node* mYou = nullptr;  // the local player's row is lit
        engine::Node* mChatBubble = nullptr;
        engine::Text* mChatBubbleText = nullptr;
        engine::Image* mChatbubbleImage = nullptr;
        std::string id;
        unsigned bubbleSerial = 0;
    };

    static constexpr float kFrameHeight = 1540;
    engine::Node* mWindow = nullptr;
    engine::Node* mFrame = nullptr;
    engine::Text* mHeadline = nullptr;   // the local player's place
    engine::Text* mTableName = nullptr;  // the bet card's name and entry fee
    std::array<Row, 4> rows{};
    engine::Node* mTitleObject = nullptr;   // "PRIVATE MATCH"
    engine::Image* mRegionObject = nullptr; // the bet card's logo
    engine::Node* mCoinsObject = nullptr;   // the pot
    engine::Text* mPrize = nullptr;
    engine::Text* mGameHint = nullptr;
    engine::Image* mChestObject = nullptr;
    engine::Node* mStats = nullptr;         // the statistics and experience panel
    engine::Text* mStatsText = nullptr;
    engine::Text* mXpText = nullptr;
    engine::Text* mLevelText = nullptr;
    engine::Node* mLevelBar = nullptr;
    engine::Node* mRematch = nullptr;
    engine::Node* mChatButton = nullptr;
    engine::Node* mBackButton = nullptr;
    engine::Node* mDiceCheckButton = nullptr;
    std::string m_AudioClipOut = "sounds/pawn_out.wav";
    std::string m_AudioClipIn = "sounds/pawn_home.wav";
    std::string messageClip = "sounds/message.wav";
    std::string m_CoinsAudioClip = "sounds/coins.wav";
    CurrencyController* wallet = nullptr;  // the scene's wallet display, shown with the window
    LevelUp* levelUp = nullptr;
    PlayAgainRequestNotification* rematchPopup = nullptr;
    Loading* loading = nullptr;  // the scene's loading screen: this device's scene changes

    std::vector<PlayerController*> mPlayers;
    int firstPlacePrize = 0;
    int secondPlacePrize = 0;
    int position = 4;
    std::optional<GrantedResult> granted;

    // Opens the window on the finishing order and the prizes fixed at the board's preparation;
    // `result` is what the match granted the local player (absent: nothing to pay).
    void ShowWindow(std::vector<PlayerController*> order, int first, int second, std::optional<GrantedResult> result);
    void ReMatch();
    // The rematch popup's answers: the room's start event and the new match, or the refusal.
    void AcceptRematch();
    void RefuseRematch();
    void OnClose();
    void ShowChat();
    void CheckDice();
    void ShowMessage(int row, const std::string& text);
    void ShowEmojy(int row, int emoji);
    // A room event while the window is open (chat, emoji, rematch request or refusal, the start
    // of the rematch); false when it is none of those.
    bool OnRoomEvent(std::uint8_t code, const std::string& text);

    // People in the room besides the local player (tests and pictures may stand in for the room).
    std::function<int()> othersInRoom;
    // The window's steps have run to the point where it waits for the player (or leaves).
    bool settled() const { return settled_; }
    bool IsOpen() const { return mWindow && mWindow->activeSelf(); }

    void OnDisable() override;

private:
    engine::Task Showing();
    engine::Task CoinFlight(int prize);
    engine::Task ChestAward();
    engine::Task LeaveResultScreen(bool leave);
    void Pay();
    void CheckForLevelUp();
    void AfterLevelCheck();
    void DoTheLeave();
    void StartRematch();
    void ShowStats();
    int RowOf(const std::string& id) const;
    int OthersInRoom() const;
    void HideBubbleLater(int row);
    void FitRows(std::size_t seats);

public:
    struct Placed {
        engine::Node* node;
        engine::Vec2 base;  // where the builder put it, in the window of four rows
        bool bottom;        // kept to the bottom edge
    };
    std::vector<Placed> layout_;

private:

    std::shared_ptr<MatchContext> match_;
    engine::TaskHandle steps_;
    bool settled_ = false;
    bool leaving_ = false;
    bool rematchAsked_ = false;
    bool levelChecked_ = false;
    engine::TaskHandle rematchWait_;
};

// The window, its rematch and level-up popups and the wallet display, as roots of the match scene.
GameFinishWindowController* BuildGameFinishWindow(engine::Engine& engine, const std::shared_ptr<MatchContext>& match);

}  // namespace ludo
