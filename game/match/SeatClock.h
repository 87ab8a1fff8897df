#pragma once

#include <cstdint>

#include "game/match/Random.h"

// A seat's turn clock without its drawing: the ring's fill, what a run-out does, when the warning
// starts, and the auto-play count. The match screen steps it once per frame and draws `fill()`.
namespace ludo::match {

// What an empty ring does on the device whose turn it is.
enum class TimerAction : std::uint8_t { EndTurn = 0, Roll = 1, AutoMove = 2 };

class SeatClock {
public:
    // `stopTimer` is the one flag all seat clocks of a match share: pausing any of them halts
    // whichever ring is running.
    explicit SeatClock(bool& stopTimer) : stopTimer_(&stopTimer) {}

    // The ring becomes visible at a turn start: full, action "roll".
    void Enable(RandomSource& random);
    // A new step of the turn: full again with a new action.
    void Restart(TimerAction action, RandomSource& random);
    // The dice rolls or a pawn moves: the ring stands still (and so does every other ring).
    void Pause();
    // The ring is hidden.
    void Disable();

    struct Step {
        bool warningStarts = false;  // play the warning sound now (once per clock, ever)
        bool ranOut = false;         // the ring emptied this frame: stop the warning sound
        TimerAction action = TimerAction::Roll;
    };
    // One frame of `dt` seconds with a full ring lasting `playerTime` seconds. With auto-play on,
    // the ring empties at once when it has run down to its auto-play level.
    Step Update(float dt, float playerTime, bool autoPlay);

    float fill() const { return fill_; }
    bool paused() const { return paused_; }
    TimerAction action() const { return action_; }
    float autoDelay() const { return autoDelay_; }

private:
    void Refill(RandomSource& random);

    bool* stopTimer_;
    float fill_ = 1.0f;
    bool paused_ = true;
    bool warningStarted_ = false;
    TimerAction action_ = TimerAction::Roll;
    float autoDelay_ = 0.9f;
};

// Run-outs in a row that rolled or moved for the local player; four switch auto-play on, a touch
// anywhere switches it off.
class AutoPlay {
public:
    static constexpr int kRunOutsToSwitchOn = 4;

    // A run-out that rolled or moved. Returns true when this switched auto-play on.
    bool CountRunOut();
    // A press anywhere on the screen, or a step the player took himself: the count starts again.
    // Returns true when this switched auto-play off.
    bool Reset();

    bool on() const { return on_; }
    int count() const { return count_; }

private:
    int count_ = 0;
    bool on_ = false;
};

}  // namespace ludo::match
