/*
 * Rolls a die, scales its animation frames and checks a skin's side values.
 */
#include "game/match/Dice.h"

#include <algorithm>
#include <cassert>

namespace ludo::match {

int RollDiceValue(RandomSource& random, int sideCount) {
    assert(sideCount >= 1);
    return random.Range(1, sideCount + 1);
}

// Frame 0 uses the side count, which avoids dividing by zero. With six sides, frame 0 gives about
// 1.13, frame 1 gives 1.8 and frame 5 gives 1.16.
float DiceFrameScale(int frame, int sideCount) {
    const int m = frame == 0 ? sideCount : frame;
    return 1.0f + 0.8f / static_cast<float>(m);
}

std::optional<int> FirstMissingSideValue(std::span<const int> sideValues) {
    const int n = static_cast<int>(sideValues.size());
    for (int v = 1; v <= n; ++v)
        if (std::find(sideValues.begin(), sideValues.end(), v) == sideValues.end()) return v;
    if (n == 0) return 1;
    return std::nullopt;
}

}  // namespace ludo::match
