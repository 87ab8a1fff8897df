#pragma once

#include <array>
#include <string>

#include "engine/core/Components.h"
#include "game/core/state/Picture.h"
#include "game/match/Board.h"

namespace ludo {

class LudoPawnController;
class GameDiceController;
class UpdatePlayerTimer;

// One seat around the board: name, avatar, frame, level, turn ring, bubble, "left" marker and place
// badge; it owns its four pawns and its dice.
class PlayerController : public engine::Component {
public:
    engine::Text* nameText = nullptr;
    engine::Text* levelText = nullptr;
    engine::Image* dPImage = nullptr;
    engine::Image* frameImage = nullptr;
    engine::Image* mPositionImage = nullptr;
    std::array<LudoPawnController*, 4> mPawns{};
    GameDiceController* mDice = nullptr;
    match::Colour mColor = match::Colour::Red;
    engine::Node* mHomeLock = nullptr;
    engine::Node* mTimer = nullptr;
    engine::Node* mChatBubble = nullptr;
    engine::Node* mChatBubbleText = nullptr;
    engine::Node* mChatbubbleImage = nullptr;
    engine::Node* mLeftRoom = nullptr;
    engine::Node* mPosition = nullptr;
    engine::Node* mTurnGlow = nullptr;  // lit while it is this seat's turn

    int seatIndex = 0;
    // The screen corner the seat is drawn at: 0 bottom-left, 1 bottom-right, 2 top-right, 3 top-left
    // (its own seat number until the board turns to face another seat).
    int corner = 0;
    // Draws the seat at another corner, its plate centred on `at`: mirrored so that the avatar stays
    // on the outer end and the dice towards the middle, the dice's pointer and the chat bubble
    // towards the board.
    void MoveToCorner(int to, engine::Vec2 at);
    std::string mId;
    std::string mName;
    Picture mAvatar;
    Picture mFrame;
    int mRank = 1;
    int mDiceId = 0;
    int mPawnId = 0;
    bool canEnterHome = false;
    bool isFinished = false;
    bool isActive = true;
    bool IsBot = false;
    int finishedPawns = 0;
    int matchPosition = 4;

    void SetupPlayer(const std::string& name, const std::string& id, const Picture& avatar, const Picture& frame,
                     int level, int diceId, int pawnId, match::Colour colour);
    void OnPlayerLeftRoom();
    void OnPlayerFinishedGame(int place);
    void ButtonClick();
    void SetTurnShown(bool shown);
    UpdatePlayerTimer* timer() const;
    // Hidden and emptied: a seat that nobody takes.
    void Clear();
};

}  // namespace ludo
