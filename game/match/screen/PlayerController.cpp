#include "game/match/screen/PlayerController.h"

#include "game/core/ui/Events.h"
#include "game/match/Bots.h"
#include "game/match/screen/GameDiceController.h"
#include "game/match/screen/LudoPawnController.h"
#include "game/match/screen/MatchArt.h"
#include "game/match/screen/UpdatePlayerTimer.h"

namespace ludo {

void PlayerController::MoveToCorner(int to, engine::Vec2 at) {
    auto right = [](int c) { return c == 1 || c == 2; };
    auto top = [](int c) { return c >= 2; };
    const bool mirror = right(corner) != right(to);
    const bool flip = top(corner) != top(to);
    node()->anchoredPosition = at;
    if (mirror)
        for (const auto& child : node()->children()) child->anchoredPosition.x = -child->anchoredPosition.x;
    if (nameText) nameText->align = right(to) ? engine::TextAlign::Right : engine::TextAlign::Left;
    if (flip && mChatBubble) mChatBubble->anchoredPosition.y = -mChatBubble->anchoredPosition.y;
    if (flip && mDice && mDice->mHintPointer) {
        engine::Node* hint = mDice->mHintPointer;
        hint->anchoredPosition.y = -hint->anchoredPosition.y;
        hint->localEulerAngles.z = top(to) ? 180.0f : 0.0f;
    }
    corner = to;
}

void PlayerController::SetupPlayer(const std::string& name, const std::string& id, const Picture& avatar,
                                   const Picture& frame, int level, int diceId, int pawnId, match::Colour colour) {
    mId = id;
    mName = name;
    mAvatar = avatar;
    mFrame = frame;
    mRank = level;
    mDiceId = diceId;
    mPawnId = pawnId;
    mColor = colour;
    isFinished = false;
    isActive = true;
    IsBot = match::IsBotId(id);
    if (nameText) nameText->text = name;
    if (levelText) levelText->text = "Level " + std::to_string(level);
    if (dPImage) dPImage->sprite = match_art::PictureFile(avatar);
    if (frameImage) {
        frameImage->sprite = match_art::PictureFile(frame);
        // An empty picture path hides the frame's node, so a player without a frame shows just the
        // avatar.
        frameImage->node()->SetActive(!frameImage->sprite.empty());
    }
    if (mTimer) mTimer->SetActive(false);
    if (mChatBubble) mChatBubble->SetActive(false);
    if (mLeftRoom) mLeftRoom->SetActive(false);
    if (mPosition) mPosition->SetActive(false);
    SetTurnShown(false);
    // Shown last, so a seat that Clear had hidden comes back with its new player already filled
    // in.
    node()->SetActive(true);
}

void PlayerController::Clear() {
    mId.clear();
    for (LudoPawnController* p : mPawns)
        if (p) p->node()->SetActive(false);
    if (mHomeLock) mHomeLock->SetActive(false);
    if (mDice) mDice->node()->SetActive(false);
    node()->SetActive(false);
}

void PlayerController::OnPlayerLeftRoom() {
    if (mLeftRoom) mLeftRoom->SetActive(true);
    // From here ButtonClick ignores presses. mName keeps its value; just the label is blanked.
    isActive = false;
    if (nameText) nameText->text.clear();
}

void PlayerController::OnPlayerFinishedGame(int place) {
    isFinished = true;
    isActive = false;
    matchPosition = place;
    if (mPosition) mPosition->SetActive(true);
    if (mPositionImage) mPositionImage->sprite = match_art::PlaceBadge(place < 1 ? 1 : place > 4 ? 4 : place);
    // The seat keeps a readable line instead of an empty name: the place it took.
    static const char* const kPlaces[] = {"1st place", "2nd place", "3rd place", "4th place"};
    if (nameText) nameText->text.clear();
    if (levelText) levelText->text = kPlaces[(place < 1 ? 1 : place > 4 ? 4 : place) - 1];
    SetTurnShown(false);
}

void PlayerController::ButtonClick() {
    if (isActive) Events::RequestPlayerInfo.Call(mId);
}

void PlayerController::SetTurnShown(bool shown) {
    if (mTurnGlow) mTurnGlow->SetActive(shown);
}

// Null when the seat has no ring node or the node carries no timer, so callers must check.
UpdatePlayerTimer* PlayerController::timer() const { return mTimer ? mTimer->GetComponent<UpdatePlayerTimer>() : nullptr; }

}  // namespace ludo
