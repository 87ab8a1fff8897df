#include "game/match/screen/GameDiceController.h"

#include "engine/core/Engine.h"
#include "game/core/config/Config.h"
#include "game/core/config/Config.h"
#include "game/core/state/GameManager.h"
#include "game/match/Dice.h"
#include "game/match/TurnRules.h"
#include "game/match/screen/GameGUIController.h"
#include "game/match/screen/LudoGameController.h"
#include "game/match/screen/MatchArt.h"
#include "game/match/screen/MatchRoom.h"
#include "game/match/screen/PlayerController.h"
#include "game/account/StoredKeys.h"

namespace ludo {

namespace {

std::string SideFile(const Picture& p) { return match_art::PictureFile(p); }

}  // namespace

void GameDiceController::PrepareDice(PlayerController* seat) {
    mPlayerId = seat->mId;
    awaitingServer = false;
    if (auto* rules = LudoGameController::Instance()) framedelay1 = rules->pace.diceFrameSeconds;
    mSides.clear();
    if (const Config* config = match_->config.get()) {
        for (const Dice& d : config->customDices)
            if (d.id == seat->mDiceId) mSides = d.mSides;
        if (mSides.empty() && !config->customDices.empty()) mSides = config->customDices.front().mSides;
    }
    if (mBackground) {
        mBackground->sprite = match_art::DiceBackground(seat->mColor);
        mBackground->color = {};
    }
    if (seat->mId == match_->gui->myId) isMyDice = true;
    if (mDiceValue && !mSides.empty()) mDiceValue->sprite = SideFile(mSides.front().mValueSprite);
    if (mDiceValue) mDiceValue->node()->SetActive(true);
    if (mDiceAnim) mDiceAnim->node()->SetActive(false);
    EnableDiceShadow();
    if (mHintPointer) mHintPointer->SetActive(false);
    if (mButton) mButton->interactable = false;
}

void GameDiceController::EnableShot() {
    DisableDiceShadow();
    auto* rules = match_->rules;
    PlayerController* seat = rules ? rules->SeatInTurn() : nullptr;
    if (seat && seat->IsBot) {
        if (mButton) mButton->interactable = false;
        rules->BotTurn(false);
        return;
    }
    GameManager& gm = *match_->state;
    if (engine().settings().GetInt(StoredKeys::VIBRATION_KEY, 0) == 1) engine().platform().Vibrate();
    if (mButton) mButton->interactable = gm.IsMyTurn;
    if (mHintPointer) {
        mHintPointer->SetActive(gm.IsMyTurn);
        if (gm.IsMyTurn && !bob_) {
            bob_ = engine::DOAnchorPos(mHintPointer, mHintPointer->anchoredPosition + engine::Vec2{0, 22}, 0.45f)
                       ->SetEase(engine::Ease::InOutSine)
                       ->SetLoops(-1, engine::LoopType::Yoyo);
        }
    }
    if (auto* gui = match_->gui) gui->PlaySound(gui->myTurnAudioClip);
}

void GameDiceController::DisableShot() {
    EnableDiceShadow();
    if (mButton) mButton->interactable = false;
    if (mHintPointer) mHintPointer->SetActive(false);
}

void GameDiceController::EnableDiceShadow() {
    if (mNotInteractable) mNotInteractable->SetActive(true);
}

void GameDiceController::DisableDiceShadow() {
    if (mNotInteractable) mNotInteractable->SetActive(false);
}

// Looks up by the side's value, not its position, as a skin may list its sides in any order. The
// pointer refers into mSides, so it must not be kept across PrepareDice.
const DiceSide* GameDiceController::SideFor(int value) const {
    for (const DiceSide& s : mSides)
        if (s.mValue == value) return &s;
    return nullptr;
}

void GameDiceController::RollDice() {
    auto* rules = match_->rules;
    if (!rules || rolling || awaitingServer) return;
    match::BeginRoll(rules->turn);
    if (auto* gui = match_->gui) gui->PauseTimers();
    if (mButton) mButton->interactable = false;
    const int sides = mSides.empty() ? 6 : static_cast<int>(mSides.size());
    MatchRoom* room = match_->room;
    PlayerController* seat = rules->SeatInTurn();
    if (room && room->ServerDice()) {
        // Nobody rolls on a device: the room asks the server, and every device shows what it drew.
        awaitingServer = true;
        room->RollDue(seat);
        return;
    }
    // In a room every device plays the computer seats: their rolls come from the room's script.
    const bool mine = room && seat && seat->mId == match_->gui->myId;
    int value = 0;
    // A match rebuilt after a restart rolls what the journal says the player rolled.
    if (!(mine && room->ReplayOwnRoll(value)))
        value = room && seat && seat->IsBot ? rules->NextBotRoll() : match::RollDiceValue(*rules->random, sides);
    if (mine) room->SendRoll(value);
    BeginAnimation(value);
}

// Plays a value that is already decided: unlike the form above, it draws nothing, does not call
// BeginRoll and leaves the timers running.
void GameDiceController::RollDice(int value) {
    if (rolling) return;
    BeginAnimation(value);
}

void GameDiceController::ServerRolled(int value) {
    if (rolling) return;
    if (!awaitingServer) {
        // Rebuilt from the journal: the roll was asked for before the restart.
        if (auto* rules = match_->rules) match::BeginRoll(rules->turn);
        if (auto* gui = match_->gui) gui->PauseTimers();
        if (mButton) mButton->interactable = false;
    }
    awaitingServer = false;
    BeginAnimation(value);
}

void GameDiceController::BeginAnimation(int value) {
    mSteps = value;
    if (auto* gui = match_->gui) gui->Record("roll " + mPlayerId + " " + std::to_string(value));
    rolling = true;
    if (mDiceValue) mDiceValue->node()->SetActive(false);
    if (mDiceAnim) mDiceAnim->node()->SetActive(true);
    if (mHintPointer) mHintPointer->SetActive(false);
    StartCoroutine(RollTask());
}

engine::Task GameDiceController::RollTask() {
    if (auto* gui = match_->gui) gui->PlaySound(match_art::kDiceRollSound);
    engine::Node* anim = mDiceAnim ? mDiceAnim->node() : nullptr;
    const int frames = mSides.empty() ? 6 : static_cast<int>(mSides.size());
    if (anim) anim->localScale = {1.2f, 1.2f, 1};
    for (int k = 0; k < frames; ++k) {
        const float s = match::DiceFrameScale(k, frames);
        if (anim) {
            anim->localScale = {s, s, 1};
            anim->localEulerAngles.z = static_cast<float>((k * 67) % 360) - 30.0f;
            if (k < static_cast<int>(mSides.size())) mDiceAnim->sprite = SideFile(mSides[static_cast<std::size_t>(k)].mAnimSprite);
        }
        co_await engine::WaitSeconds(framedelay1);
    }
    if (anim) {
        anim->localScale = {1, 1, 1};
        anim->localEulerAngles.z = 0;
    }
    SetDiceValue();
}

void GameDiceController::SetDiceValue() {
    rolling = false;
    const DiceSide* side = SideFor(mSteps);
    // A skin without this value shows the roll frame's face of the same number, never nothing.
    if (mDiceValue) {
        if (side) mDiceValue->sprite = SideFile(side->mValueSprite);
        mDiceValue->node()->SetActive(true);
    }
    if (mDiceAnim) mDiceAnim->node()->SetActive(false);
    auto* rules = match_->rules;
    PlayerController* seat = rules ? rules->SeatInTurn() : nullptr;
    if (rules && match_->room && match_->room->IsRemote(seat)) rules->ShowRemoteRoll(mSteps);
    else if (rules && (match_->state->IsMyTurn || (seat && seat->IsBot))) rules->HighlightPawnsToMove(mSteps);
}

}  // namespace ludo
