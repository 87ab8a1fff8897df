/*
 * Runs a seat's ring down from 1 to 0 and counts the run-outs that lead to auto-play. Enable and
 * Restart refill the ring and clear the shared stop flag; Pause or an empty ring sets it, which
 * halts Update on every clock that shares it.
 */
#include "game/match/SeatClock.h"

namespace ludo::match {

void SeatClock::Refill(RandomSource& random) {
    paused_ = false;
    fill_ = 1.0f;
    // Auto-play acts after 5 % to 20 % of the time: a little thought, never the same.
    autoDelay_ = 1.0f - random.RangeFloat(0.05f, 0.2f);
    *stopTimer_ = false;
}

void SeatClock::Enable(RandomSource& random) {
    action_ = TimerAction::Roll;
    Refill(random);
}

void SeatClock::Restart(TimerAction action, RandomSource& random) {
    action_ = action;
    Refill(random);
}

void SeatClock::Pause() {
    paused_ = true;
    *stopTimer_ = true;
}

void SeatClock::Disable() {
    fill_ = 1.0f;
    paused_ = false;
}

SeatClock::Step SeatClock::Update(float dt, float playerTime, bool autoPlay) {
    Step step;
    step.action = action_;
    if (paused_ || *stopTimer_) return step;
    // Looks at the fill left by the previous frame: with a level of 0.9, a ring at 0.89 is emptied
    // here and runs out in this same step.
    if (autoPlay && fill_ <= autoDelay_) fill_ = 0.0f;
    fill_ -= dt / playerTime;
    if (fill_ < 0.25f && !warningStarted_) {
        warningStarted_ = true;
        step.warningStarts = true;
    }
    if (fill_ <= 0.0f) {
        fill_ = 0.0f;
        *stopTimer_ = true;
        step.ranOut = true;
    }
    return step;
}

bool AutoPlay::CountRunOut() {
    ++count_;
    // The count goes on past four, but only the call that switches auto-play on returns true.
    if (count_ >= kRunOutsToSwitchOn && !on_) {
        on_ = true;
        return true;
    }
    return false;
}

bool AutoPlay::Reset() {
    count_ = 0;
    const bool wasOn = on_;
    on_ = false;
    return wasOn;
}

}  // namespace ludo::match
