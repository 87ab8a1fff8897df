#include "game/match/screen/LudoPawnController.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "game/core/config/Config.h"
#include "game/core/config/Config.h"
#include "game/core/state/GameManager.h"
#include "game/match/screen/GameGUIController.h"
#include "game/match/screen/LudoGameController.h"
#include "game/match/screen/MatchArt.h"
#include "game/match/screen/PlayerController.h"

namespace ludo {

namespace {

constexpr float kLift = 1.2f;  // a travelling pawn is drawn larger, above the others

}  // namespace

void LudoPawnController::PreparePawn(PlayerController* owner) {
    seat = owner;
    id = match::MakePawn(owner->seatIndex, index);
    if (const Config* config = match_->config.get(); config && pawnSprite) {
        const auto& pawns = config->customPawns;
        auto skin = std::find_if(pawns.begin(), pawns.end(), [&](const Pawn& p) { return p.id == owner->mPawnId; });
        if (skin == pawns.end()) skin = pawns.begin();
        if (skin != pawns.end())
            if (const Picture* pic = skin->getSprite(match_art::ColorNamesIndex(owner->mColor)))
                pawnSprite->sprite = match_art::PictureFile(*pic);
    }
    auto* rules = match_->rules;
    singlePathSpeed = rules->pace.stepSeconds;
    MoveToStartPositionSpeed = rules->pace.yardFlightSeconds;
    initPosition = rules->layout.YardSpot(owner->mColor, index);
    initScale = {1, 1, 1};
    moving = false;
    myTurn = false;
    PlaceAt(initPosition, 1.0f);
    if (button) button->interactable = false;
    Highlight(false);
    if (atHomeEffect) atHomeEffect->node()->SetActive(false);
    node()->SetActive(true);
}

void LudoPawnController::Highlight(bool active) {
    auto* rules = match_->rules;
    PlayerController* inTurn = rules ? rules->SeatInTurn() : nullptr;
    const bool person = inTurn && !inTurn->IsBot;
    const bool show = person && active;
    if (person && active) node()->BringToFront();
    if (button) button->interactable = show;
    if (highlightArrow) highlightArrow->SetActive(show);
    // A pawn that may be chosen also hops on its square.
    if (pawnSprite && show && !hop_) {
        hop_ = engine::DOAnchorPos(pawnSprite->node(), {0, node()->sizeDelta.y * 0.1f}, 0.3f)
                   ->SetEase(engine::Ease::OutQuad)
                   ->SetLoops(-1, engine::LoopType::Yoyo);
    } else if (pawnSprite && !show && hop_) {
        hop_->Kill();
        hop_.reset();
        pawnSprite->node()->anchoredPosition = {0, 0};
    }
    if (!highlight) return;
    highlight->SetActive(show);
    if (show && !pulse_) {
        highlight->localScale = {0.85f, 0.85f, 1};
        pulse_ = engine::DOScale(highlight, 1.1f, 0.4f)->SetEase(engine::Ease::InOutSine)->SetLoops(-1, engine::LoopType::Yoyo);
    }
    if (show && !bob_ && highlightArrow && !highlightArrow->children().empty()) {
        engine::Node* pointer = highlightArrow->children().front().get();
        bob_ = engine::DOAnchorPos(pointer, pointer->anchoredPosition + engine::Vec2{0, 14}, 0.4f)
                   ->SetEase(engine::Ease::InOutSine)
                   ->SetLoops(-1, engine::LoopType::Yoyo);
    }
}

void LudoPawnController::LateUpdate() {
    if (highlightArrow && highlightArrow->activeSelf()) highlightArrow->anchoredPosition = node()->anchoredPosition;
}

void LudoPawnController::MakeMove() {
    match_->state->DiceShot = true;
    myTurn = true;
    auto* rules = match_->rules;
    if (auto* gui = match_->gui) {
        gui->PauseTimers();
        gui->ShowOwnMove(rules->turn.Steps, rules->pos.InBlock(id));
    }
    rules->Unhighlight();
    StartMove();
}

void LudoPawnController::MakeMovePC() {
    myTurn = false;
    if (auto* gui = match_->gui) gui->PauseTimers();
    StartMove();
}

void LudoPawnController::StartMove() {
    auto* rules = match_->rules;
    rules->movedThisTurn = true;
    ++rules->moveSerial;
    const match::MoveStart move = match::BeginMove(rules->pos, rules->turn, id);
    if (!move.fromYard) rules->RepositionPawns(rules->pos.SquareAt(id, move.from));
    StartCoroutine(Travel(move));
}

engine::Task LudoPawnController::Travel(match::MoveStart move) {
    auto* rules = match_->rules;
    auto* gui = match_->gui;
    LudoPawnController* partner = move.partner != match::kNoPawn ? rules->Pawn(move.partner) : nullptr;
    std::array<LudoPawnController*, 2> travellers{partner, this};
    const match::Colour colour = seat->mColor;
    // A block travels as one piece: the pair keeps its places on the plate, which goes along.
    const engine::Vec2 base = move.fromYard ? centre_ : rules->layout.PathCentre(colour, move.from);
    std::array<engine::Vec2, 2> offsets{};
    engine::Image* plate = nullptr;
    for (std::size_t k = 0; k < travellers.size(); ++k) {
        LudoPawnController* p = travellers[k];
        if (!p) continue;
        p->moving = true;
        p->node()->BringToFront();
        p->node()->localScale = (partner ? p->restScale : p->initScale) * kLift;
        if (partner) offsets[k] = p->centre_ - base;
        if (partner && rules->pos.Pawn(p->id).mainInJoint) plate = rules->BlockPlate(p->id);
    }
    rules->RefreshBlocks();
    if (plate) {
        plate->sprite = match_art::BlockPlate(colour);
        plate->node()->SetActive(true);
        plate->node()->anchoredPosition = base;
    }
    std::vector<engine::Vec2> stops;
    float stepTime = singlePathSpeed;
    if (move.fromYard) {
        stops.push_back(rules->layout.PathCentre(colour, 0));
        stepTime = MoveToStartPositionSpeed;
    } else {
        for (int i = move.from + 1; i <= move.to; ++i) stops.push_back(rules->layout.PathCentre(colour, i));
    }
    engine::Vec2 at = base;
    for (engine::Vec2 to : stops) {
        if (gui) gui->PlaySound(move.fromYard ? match_art::kPawnOutSound : match_art::kPawnStepSound);
        const engine::Vec2 from = at;
        float t = 0;
        while (t < stepTime) {
            co_await engine::NextFrame();
            t += static_cast<float>(engine().time().deltaTime);
            at = engine::Lerp(from, to, std::min(1.0f, t / stepTime));
            for (std::size_t k = 0; k < travellers.size(); ++k)
                if (travellers[k]) travellers[k]->UpdatePosition(at + offsets[k]);
            if (plate) plate->node()->anchoredPosition = at;
        }
    }
    for (LudoPawnController* p : travellers)
        if (p) p->moving = false;
    // The partner ends first: the block's main pawn speaks for both.
    if (partner) partner->Finish(partner->id);
    Finish(id);
    rules->RefreshBlocks();
}

void LudoPawnController::Finish(match::PawnId pawn) {
    ResetScale();
    if (!resetsStarted_) {
        resetsStarted_ = true;
        StartCoroutine(ScaleResets());
    }
    match_->rules->OnMoveFinished(pawn, true);
}

engine::Task LudoPawnController::ScaleResets() {
    co_await engine::WaitSeconds(1.0);
    for (;;) {
        if (!moving) ResetScale();
        co_await engine::WaitSeconds(0.5);
    }
}

void LudoPawnController::GoToInitPosition() {
    if (auto* gui = match_->gui) gui->PlaySound(match_art::kPawnCaptureSound);
    node()->BringToFront();
    StartCoroutine(FlyBack(centre_));
}

engine::Task LudoPawnController::FlyBack(engine::Vec2 from) {
    moving = true;
    node()->localScale = initScale * kLift;
    float t = 0;
    while (t < MoveToStartPositionSpeed) {
        co_await engine::NextFrame();
        t += static_cast<float>(engine().time().deltaTime);
        UpdatePosition(engine::Lerp(from, initPosition, std::min(1.0f, t / MoveToStartPositionSpeed)));
    }
    // Cleared first, so that PlaceAt applies the yard position and scale.
    moving = false;
    PlaceAt(initPosition, 1.0f);
}

void LudoPawnController::ResetScale() { node()->localScale = restScale; }

void LudoPawnController::PlaceAt(engine::Vec2 pos, float scaleFactor) {
    restScale = initScale * scaleFactor;
    if (moving) return;
    UpdatePosition(pos);
    node()->localScale = restScale;
}

void LudoPawnController::OnDisable() {
    pulse_.reset();
    bob_.reset();
    if (hop_) hop_->Kill();
    hop_.reset();
}

}  // namespace ludo
