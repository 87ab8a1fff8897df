#pragma once

namespace ludo {

// How quickly an offline match moves: the computer seats' thinking delays, the pawns' travel, the
// dice's roll and the pause before a turn passes. Normal is the game's own timing; fast is for a
// player who would rather not wait (offline only: the devices of a room match play alike).
struct MatchPace {
    float botDelayScale = 1.0f;        // of the computer script's delays
    float stepSeconds = 0.13f;         // a pawn's step of one square
    float yardFlightSeconds = 0.25f;   // out of the yard, or captured back into it
    float diceFrameSeconds = 0.05f;    // each frame of the roll animation
    float turnEndDelay = 1.0f;         // a turn without a further move passes after this

    // The stored choice of the offline set-up: 0 normal, 1 fast.
    static constexpr const char* kSettingKey = "OFFLINE_SPEED";
    static constexpr int kNormal = 0;
    static constexpr int kFast = 1;

    static MatchPace Normal() { return {}; }
    static MatchPace Fast() { return {0.35f, 0.07f, 0.15f, 0.03f, 0.5f}; }
    static MatchPace ForSetting(int speed) { return speed == kFast ? Fast() : Normal(); }
};

}  // namespace ludo
