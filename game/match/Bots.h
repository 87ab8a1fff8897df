#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/status/Status.h"
#include "game/match/Random.h"

// Computer opponents: their ids, their generated profiles, and the match script of thinking delays
// that every device of a room shares.
namespace ludo::match {

inline constexpr std::string_view kBotIdPrefix = "_BOT_";
inline constexpr int kScriptLength = 100;

// "_BOT_" followed by the number.
std::string BotId(int number);
// A seat whose id contains "_BOT" is a computer seat.
bool IsBotId(std::string_view id);

// A computer opponent's user data: name, avatar and frame indices, level, skins and statistics,
// keys and values as text. The last avatar and the last frame of the catalogues are never drawn.
std::map<std::string, std::string> CreateFakeData(RandomSource& random, int botAvatarCount,
                                                  int avatarFrameCount);

// The lowest and highest thinking delay a script holds for a seat time of `playerTime` seconds.
struct DelayRange {
    float low;
    float high;
};
DelayRange BotDelayRange(float playerTime);

// A new script: 100 dice values (1 to 6) joined by ",", then ";", then 100 delays joined by ","
// (decimal numbers, up to 7 significant digits, "." as the decimal point).
std::string generateBotMoves(RandomSource& random, float playerTime);

// Reads a script into the two lists, replacing what they held. A script from another device is
// outside input: on any malformed piece both lists are left empty and the result is
// invalid_argument with the reason.
engine::Status extractBotMoves(std::string_view script, std::vector<int>& botDiceValues,
                               std::vector<float>& botDelays);

}  // namespace ludo::match
