#include "game/match/screen/UpdatePlayerTimer.h"

#include "engine/core/Engine.h"
#include "game/core/sound/SoundsController.h"
#include "game/core/state/GameManager.h"
#include "game/match/screen/GameDiceController.h"
#include "game/match/screen/GameGUIController.h"
#include "game/match/screen/LudoGameController.h"
#include "game/match/screen/PlayerController.h"

namespace ludo {

void UpdatePlayerTimer::Awake() { clock_ = std::make_unique<match::SeatClock>(match_->state->StopTimer); }

void UpdatePlayerTimer::OnEnable() {
    clock_->Enable(*match_->rules->random);
    if (mLoading) mLoading->fillAmount = 1;
}

// The ring is refilled as well as stopped, so it is already full when the seat's next countdown
// shows it.
void UpdatePlayerTimer::OnDisable() {
    clock_->Disable();
    if (mLoading) mLoading->fillAmount = 1;
    if (warning) warning->Stop();
}

void UpdatePlayerTimer::RestartTimer(match::TimerAction action) {
    clock_->Restart(action, *match_->rules->random);
    if (mLoading) mLoading->fillAmount = 1;
}

// The ring keeps its current fill; just the clock and the warning sound stop.
void UpdatePlayerTimer::Pause() {
    clock_->Pause();
    if (warning) warning->Stop();
}

void UpdatePlayerTimer::Update() {
    GameManager& gm = *match_->state;
    playerTime = gm.PlayerTime;
    GameGUIController* gui = match_->gui;
    const auto step = clock_->Update(static_cast<float>(engine().time().deltaTime), playerTime,
                                     gui && gui->mAutoPlayOn());
    if (mLoading) {
        mLoading->fillAmount = clock_->fill();
        // The ring warms from gold to red as the time runs down.
        mLoading->color = clock_->fill() < 0.25f ? engine::Color::Rgb(0xff4d5a) : engine::Color{};
    }
    if (step.warningStarts && warning) {
        warning->volume = SoundsController::m_Instance ? SoundsController::m_Instance->Volume() : 1.0f;
        warning->Play();
    }
    if (!step.ranOut) return;
    if (warning) warning->Stop();
    if (!gm.IsMyTurn || !gui) return;  // another seat's ring runs out without effect here
    auto* rules = match_->rules;
    switch (step.action) {
        case match::TimerAction::EndTurn: gui->SendFinishTurn(); break;
        case match::TimerAction::Roll:
            if (PlayerController* seat = rules ? rules->SeatInTurn() : nullptr; seat && seat->mDice)
                seat->mDice->RollDice();
            gui->CheckForAutoPlay(true);
            break;
        case match::TimerAction::AutoMove:
            if (rules) rules->AutoMove();
            gui->CheckForAutoPlay(true);
            break;
    }
}

}  // namespace ludo
