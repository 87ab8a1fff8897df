#pragma once

#include <optional>
#include <span>

#include "game/match/Random.h"

// The dice: a roll, and the numbers of its animation.
namespace ludo::match {

inline constexpr float kDiceFrameDelay = 0.05f;  // seconds per frame of the roll animation

// A fresh roll: uniform from 1 to the number of sides. A skin's side probabilities are only shown
// on its card; they never weigh a roll.
int RollDiceValue(RandomSource& random, int sideCount = 6);

// The scale of the animation image at frame `frame` (0-based) of a roll with `sideCount` frames:
// 1 + 0.8 / m, with m the side count for the first frame and the frame number after it.
float DiceFrameScale(int frame, int sideCount);

// A skin is usable only when its side values include every number from 1 to its side count.
// Returns the smallest number missing, or nothing when the sides are complete.
std::optional<int> FirstMissingSideValue(std::span<const int> sideValues);

}  // namespace ludo::match
