#pragma once

#include <memory>

#include "engine/core/Components.h"
#include "engine/core/Tween.h"
#include "game/match/PawnRules.h"
#include "game/match/Position.h"
#include "game/match/screen/MatchContext.h"

namespace ludo {

class PlayerController;

// One pawn on the board: its picture, its highlight, and the animation of what the rules core
// decided (steps at singlePathSpeed a square, yard flights at MoveToStartPositionSpeed).
class LudoPawnController : public engine::Component {
public:
    explicit LudoPawnController(std::shared_ptr<MatchContext> match) : match_(std::move(match)) {}

    // Scene references.
    engine::Image* pawnSprite = nullptr;
    engine::Node* highlight = nullptr;       // the ring shown while the pawn may be chosen
    engine::Node* highlightArrow = nullptr;  // with it, the arrow over the pawn (on a layer above all pawns)
    engine::Button* button = nullptr;
    engine::ParticleBurst* atHomeEffect = nullptr;

    int index = 0;                        // pawn index within its seat
    match::PawnId id = match::kNoPawn;    // seat * 4 + index
    PlayerController* seat = nullptr;
    float singlePathSpeed = 0.13f;
    float MoveToStartPositionSpeed = 0.25f;
    bool myTurn = false;                  // the move in progress was chosen by the local player
    engine::Vec2 initPosition;            // the yard spot
    engine::Vec2 footOffset;              // where the foot stands from the centre of its square
    engine::Vec3 initScale{1, 1, 1};
    engine::Vec3 restScale{1, 1, 1};      // the scale of its place in a shared square's row
    bool moving = false;

    void PreparePawn(PlayerController* owner);
    void Highlight(bool active);
    // The local player chose this pawn (a tap, or an automatic move for him).
    void MakeMove();
    // A computer seat's move.
    void MakeMovePC();
    // Sent back to the yard by a capture.
    void GoToInitPosition();
    void ResetScale();
    // Stands the pawn on the spot whose centre is `pos` (a square's or a yard spot's centre).
    void UpdatePosition(engine::Vec2 pos) {
        centre_ = pos;
        node()->anchoredPosition = pos + footOffset;
    }
    engine::Vec2 centre() const { return centre_; }
    // Puts the pawn at rest on a spot with a scale factor of its initial scale.
    void PlaceAt(engine::Vec2 pos, float scaleFactor);

    void LateUpdate() override;
    void OnDisable() override;

private:
    void StartMove();
    engine::Task Travel(match::MoveStart move);
    engine::Task FlyBack(engine::Vec2 from);
    engine::Task ScaleResets();
    void Finish(match::PawnId pawn);
    engine::TweenPtr pulse_, bob_, hop_;
    engine::Vec2 centre_;
    bool resetsStarted_ = false;
    std::shared_ptr<MatchContext> match_;
};

}  // namespace ludo
