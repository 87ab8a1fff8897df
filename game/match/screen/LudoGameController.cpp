#include "game/match/screen/LudoGameController.h"

#include <set>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/core/state/GameManager.h"
#include "game/match/screen/GameDiceController.h"
#include "game/match/screen/GameGUIController.h"
#include "game/match/screen/LudoPawnController.h"
#include "game/match/screen/MatchArt.h"
#include "game/match/screen/PlayerController.h"

namespace ludo {

namespace {

constexpr float kFallbackBotDelay = 1.3f;  // only when a match was started without a script

}  // namespace

void LudoGameController::Awake() {
    instance_ = this;
    match_->state->miniGame = this;
}

void LudoGameController::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
    if (match_->state->miniGame == this) match_->state->miniGame = nullptr;
}

PlayerController* LudoGameController::SeatInTurn() const {
    auto* gui = match_->gui;
    return gui ? gui->mPlayers[static_cast<std::size_t>(pos.currentSeat)] : nullptr;
}

LudoPawnController* LudoGameController::Pawn(match::PawnId id) const {
    auto* gui = match_->gui;
    if (!gui || id == match::kNoPawn) return nullptr;
    return gui->mPlayers[static_cast<std::size_t>(match::SeatOf(id))]->mPawns[static_cast<std::size_t>(match::IndexOf(id))];
}

void LudoGameController::HighlightPawnsToMove(int steps) {
    auto* gui = match_->gui;
    gui->RestartTimer(match::TimerAction::AutoMove);
    const bool hard = match_->state->OfflineMode && match_->state->HardComputer;
    const match::HighlightDecision d = match::HighlightPawnsToMove(
        pos, turn, steps, hard ? match::ComputerLevel::Hard : match::ComputerLevel::Normal);
    PlayerController* seat = SeatInTurn();
    for (int i = 0; i < match::kPawnsPerSeat; ++i)
        seat->mPawns[static_cast<std::size_t>(i)]->Highlight((d.movable >> i) & 1);
    LudoPawnController* pawn = Pawn(d.pawn);
    gui->ShowRoll(seat, steps, d.outcome);
    switch (d.outcome) {
        case match::HighlightOutcome::EndTurnThreeSixes: StartCoroutine(SendFinishTurnWithDelay(pace.turnEndDelay)); break;
        case match::HighlightOutcome::EndTurnNoMove:
            gui->PauseTimers();
            StartCoroutine(SendFinishTurnWithDelay(pace.turnEndDelay));
            break;
        case match::HighlightOutcome::MoveBlock:
        case match::HighlightOutcome::MoveOnlyPawn:
            if (!seat->IsBot) pawn->MakeMove();
            else StartCoroutine(MovePawn(pawn, d.outcome == match::HighlightOutcome::MoveOnlyPawn));
            break;
        case match::HighlightOutcome::ComputerChoice: StartCoroutine(MovePawn(pawn, d.withDelay)); break;
        case match::HighlightOutcome::WaitForTap: break;
    }
}

void LudoGameController::setMyTurn() {
    match::BeginTurn(turn);
    match_->state->DiceShot = false;
    if (PlayerController* seat = SeatInTurn()) seat->mDice->EnableShot();
}

void LudoGameController::setOpponentTurn() {
    setMyTurn();
    Unhighlight();
}

void LudoGameController::BotTurn(bool first) {
    if (first) match::BeginTurn(turn);
    const auto& delays = match_->state->botDelays;
    const float delay = delays.empty() ? kFallbackBotDelay : match::NextBotDelay(turn, delays);
    StartCoroutine(RollDiceWithDelay(delay * pace.botDelayScale));
}

void LudoGameController::CheckShot() { engine::Log::Error("CheckShot is not implemented"); }

engine::Task LudoGameController::RollDiceWithDelay(float delay) {
    co_await engine::WaitSeconds(delay);
    auto* gui = match_->gui;
    if (gui && gui->IsGameFinished) co_return;
    if (PlayerController* seat = SeatInTurn()) seat->mDice->RollDice();
}

engine::Task LudoGameController::MovePawn(LudoPawnController* pawn, bool delay) {
    if (delay) {
        const auto& delays = match_->state->botDelays;
        co_await engine::WaitSeconds((delays.empty() ? kFallbackBotDelay : match::NextBotDelay(turn, delays)) *
                                     pace.botDelayScale);
    }
    pawn->MakeMovePC();
}

void LudoGameController::AutoMove() { StartCoroutine(MovePawnWithDelay()); }

engine::Task LudoGameController::MovePawnWithDelay() {
    const auto movesBefore = moveSerial;
    co_await engine::WaitSeconds(1.0);
    // The player may have tapped a pawn in the meantime: that move stands, no second one.
    if (moveSerial != movesBefore) co_return;
    const match::PawnId p = match::AutoMovePawn(pos, turn);
    if (p == match::kNoPawn) {
        match_->gui->PauseTimers();
        StartCoroutine(SendFinishTurnWithDelay(pace.turnEndDelay));
        co_return;
    }
    Pawn(p)->MakeMove();
}

engine::Task LudoGameController::SendFinishTurnWithDelay(float delay) {
    auto* gui = match_->gui;
    const unsigned turnAtStart = gui ? gui->turnSerial : 0;
    co_await engine::WaitSeconds(delay);
    // Only the turn that asked for it ends.
    if (gui && gui->turnSerial == turnAtStart) gui->SendFinishTurn();
}

void LudoGameController::Unhighlight() {
    auto* gui = match_->gui;
    for (PlayerController* seat : gui->mPlayers)
        if (seat && !seat->mId.empty())
            for (LudoPawnController* p : seat->mPawns) p->Highlight(false);
}

void LudoGameController::OnMoveFinished(match::PawnId pawn, bool decidesHere) {
    auto* gui = match_->gui;
    const match::MoveEnd end = match::MoveFinished(pos, turn, pawn, decidesHere);
    for (int i = 0; i < end.capturedCount; ++i) Pawn(end.captured[static_cast<std::size_t>(i)])->GoToInitPosition();
    PlayerController* seat = SeatInTurn();
    const match::SeatState& state = pos.seats[static_cast<std::size_t>(pos.currentSeat)];
    if (state.canEnterHome && !seat->canEnterHome) {
        seat->canEnterHome = true;
        if (seat->mHomeLock) seat->mHomeLock->SetActive(false);
    }
    seat->finishedPawns = state.finishedPawns;
    if (pos.Pawn(pawn).currentPosition >= 0) RepositionPawns(pos.SquareOf(pawn));
    LudoPawnController* moved = Pawn(pawn);
    if (end.arrivedHome) {
        gui->PlaySound(match_art::kPawnHomeSound);
        if (moved->atHomeEffect) {
            moved->atHomeEffect->node()->SetActive(true);
            moved->atHomeEffect->Emit(24);
        }
    }
    switch (end.next) {
        case match::TurnContinuation::None: break;
        case match::TurnContinuation::RollAgain: {
            // The save holds the turn as it was before the computer's wait was drawn and the
            // random source after the ring's draw: what going on from it repeats.
            const match::TurnState before = turn;
            gui->ShowRollAgain(seat);
            seat->mDice->EnableShot();
            gui->RestartTimer(match::TimerAction::Roll);
            gui->SaveMatch(match::SavedMatch::Next::RollAgain, before);
            break;
        }
        case match::TurnContinuation::EndTurnAfterDelay: StartCoroutine(SendFinishTurnWithDelay(pace.turnEndDelay)); break;
        case match::TurnContinuation::WaitForTimer: gui->RestartTimer(match::TimerAction::EndTurn); break;
        case match::TurnContinuation::SeatFinished: gui->FinishedGame(); break;
    }
    moved->myTurn = false;
}

void LudoGameController::RepositionPawns(match::SquareId square) {
    const match::SquarePawns& sq = pos.squares[square];
    // Pawns of the seat in turn go last, so they are drawn on top; a block's main pawn goes last.
    std::vector<match::PawnId> order;
    for (int i = 0; i < sq.count; ++i) {
        const match::PawnId p = sq.pawns[static_cast<std::size_t>(i)];
        if (match::SeatOf(p) == pos.currentSeat || pos.Pawn(p).mainInJoint) order.push_back(p);
        else order.insert(order.begin(), p);
    }
    const engine::Vec2 centre = layout.SquareCentre(square);
    const int n = static_cast<int>(order.size());
    const bool block = n == 2 && pos.InBlock(order[0]) && pos.InBlock(order[1]);
    // The rules lay the row out on a square 20 units wide; ours is squareSize wide.
    const float unit = layout.squareSize() / 20.0f;
    for (int k = 0; k < n; ++k) {
        // A block's pair stands close together on its plate, hardly shrunk.
        const match::StackPlacement place = block ? match::StackPlacement{k == 0 ? -3.4f : 3.4f, 0.9f}
                                                  : match::StackPlacementFor(k, n);
        LudoPawnController* pawn = Pawn(order[static_cast<std::size_t>(k)]);
        pawn->PlaceAt(centre + engine::Vec2{place.dx * unit, 0}, place.scale);
        pawn->node()->BringToFront();
    }
    RefreshBlocks();
}

void LudoGameController::LayOutPosition() {
    std::set<match::SquareId> occupied;
    for (PlayerController* seat : match_->gui->mPlayers) {
        if (seat->mId.empty()) continue;
        const match::SeatState& state = pos.seats[static_cast<std::size_t>(seat->seatIndex)];
        seat->canEnterHome = state.canEnterHome || !pos.needToKillOpponentToEnterHome;
        seat->finishedPawns = state.finishedPawns;
        if (seat->mHomeLock) seat->mHomeLock->SetActive(!seat->canEnterHome);
        for (LudoPawnController* pawn : seat->mPawns) {
            if (pos.Pawn(pawn->id).currentPosition == match::kYard) pawn->PlaceAt(pawn->initPosition, 1.0f);
            else occupied.insert(pos.SquareOf(pawn->id));
        }
    }
    for (match::SquareId square : occupied) RepositionPawns(square);
    RefreshBlocks();
}

void LudoGameController::RefreshBlocks() {
    for (std::size_t i = 0; i < blockPlates.size(); ++i) {
        engine::Image* plate = blockPlates[i];
        if (!plate) continue;
        const auto p = static_cast<match::PawnId>(i);
        LudoPawnController* pawn = Pawn(p);
        const bool shown = pos.seats[static_cast<std::size_t>(match::SeatOf(p))].inPlay && pos.InBlock(p) &&
                           pos.Pawn(p).mainInJoint && pawn && !pawn->moving;
        plate->node()->SetActive(shown);
        if (!shown) continue;
        plate->sprite = match_art::BlockPlate(pos.ColourOf(p));
        plate->node()->anchoredPosition = layout.SquareCentre(pos.SquareOf(p));
    }
}

}  // namespace ludo
