#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/core/Components.h"
#include "game/core/state/IMiniGame.h"
#include "game/match/PawnRules.h"
#include "game/match/Position.h"
#include "game/match/Random.h"
#include "game/match/TurnRules.h"
#include "game/match/TurnState.h"
#include "game/match/screen/BoardLayout.h"
#include "game/match/MatchPace.h"
#include "game/match/screen/MatchContext.h"

namespace ludo {

class LudoPawnController;
class PlayerController;

// The rules controller of the match screen. It holds the match's position and turn bookkeeping,
// asks the rules core what a roll allows, and times what the core decides: computer delays from
// the match's script, automatic moves, the one-second turn end.
class LudoGameController : public engine::Component, public IMiniGame {
public:
    explicit LudoGameController(std::shared_ptr<MatchContext> match) : match_(std::move(match)) {}

    static LudoGameController* Instance() { return instance_; }

    match::Position pos;
    match::TurnState turn;
    BoardLayout layout;
    engine::Node* pawnLayer = nullptr;  // the pawns' parent, laid over the board
    // Per pawn, the plate drawn under its block while it is a block's main pawn (under the pawns).
    std::array<engine::Image*, match::kSeatCount * match::kPawnsPerSeat> blockPlates{};
    std::shared_ptr<match::RandomSource> random;  // every draw of the match comes from here
    MatchPace pace;  // the match's timing (fast only offline, by the player's choice)
    bool movedThisTurn = false;
    unsigned moveSerial = 0;  // grows with every move that starts

    int Steps() const { return turn.Steps; }
    bool nextShotPossible() const { return turn.nextShotPossible; }

    // A roll of the local player or of a computer seat has finished.
    void HighlightPawnsToMove(int steps);
    void setMyTurn() override;
    void setOpponentTurn() override;
    void BotTurn(bool first) override;
    void CheckShot() override;
    // The local player let the clock run out after rolling.
    void AutoMove();
    void Unhighlight();

    LudoPawnController* Pawn(match::PawnId id) const;
    PlayerController* SeatInTurn() const;
    // A travelling pawn arrived; applies the rules and goes on with the turn.
    void OnMoveFinished(match::PawnId pawn, bool decidesHere);
    // Lays out the pawns standing on a square (several share it in a centred row; a block stands
    // as one piece on its plate).
    void RepositionPawns(match::SquareId square);
    // Puts every pawn, lock and count where `pos` has them, as if the match had been played there.
    void LayOutPosition();
    // Shows the plate of every block at rest on its square.
    void RefreshBlocks();
    engine::Image* BlockPlate(match::PawnId main) const { return blockPlates[main]; }

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Task RollDiceWithDelay(float delay);
    engine::Task MovePawn(LudoPawnController* pawn, bool delay);
    engine::Task MovePawnWithDelay();
    engine::Task SendFinishTurnWithDelay(float delay);
    static inline LudoGameController* instance_ = nullptr;
    std::shared_ptr<MatchContext> match_;
};

}  // namespace ludo
