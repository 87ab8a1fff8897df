#pragma once

#include <memory>

#include "engine/core/Components.h"
#include "game/match/SeatClock.h"
#include "game/match/screen/MatchContext.h"

namespace ludo {

// A seat's countdown ring: draws the core's SeatClock and, on the local player's turn, acts when it
// runs out (end the turn, roll, or move automatically).
class UpdatePlayerTimer : public engine::Component {
public:
    explicit UpdatePlayerTimer(std::shared_ptr<MatchContext> match) : match_(std::move(match)) {}

    engine::Image* mLoading = nullptr;     // the ring, filled radially
    engine::SoundSource* warning = nullptr;  // the warning sound's source
    float playerTime = 10;

    void RestartTimer(match::TimerAction action);
    void Pause();
    const match::SeatClock& clock() const { return *clock_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    std::unique_ptr<match::SeatClock> clock_;
    std::shared_ptr<MatchContext> match_;
};

}  // namespace ludo
