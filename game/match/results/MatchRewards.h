#pragma once

// What the end of a match gives the local player: the coins of the place, the statistics, the
// experience and, for a win, a chest.
//
// Everything is granted in one save when the places are decided, under the match's id: the prize
// is recorded as owed ("MATCH-<id>") together with the statistics, the experience and the chest,
// and the results window pays the owed prize a moment later. A run killed in between leaves the
// prize owed, and the next wallet display pays it; a match rebuilt after a restart that ends again
// finds its id owed or paid and grants nothing twice.

#include <optional>
#include <string>

#include "engine/time/WallClock.h"
#include "game/account/Chest.h"
#include "game/account/PlayerData.h"
#include "game/core/state/Enums.h"

namespace ludo {

class Config;
class Wallet;

// What one place of one match type is worth.
struct PlaceReward {
    int coins = 0;
    int xp = 0;
    bool win = false;            // TotalWins + 1
    bool twoPlayerWin = false;   // TwoPlayerWins + 1
    bool fourPlayerWin = false;  // FourPlayerWins + 1
    bool chest = false;          // a chest of the bet card's kind, when a slot is free
    bool levelCheck = false;     // paid places of paid matches check the level afterwards
};

// The two paid places of a match. The pot is what the people of the match paid (computer seats
// pay nothing): second place takes half a fee for every payer beyond two, first place the rest, so
// the prizes never pay out more than the fees took in. A place a computer takes is paid to nobody.
struct MatchPrizes {
    int first = 0;
    int second = 0;
};
// `payers`: the seats of people at the table when the board was prepared (each paid `fee`).
MatchPrizes PrizesForPot(GameType type, int payers, int fee);

// Place 1 to 4 (4 also for a seat that never finished). Private matches pay nothing but the win;
// the other types pay the first prize to place 1 and the second to place 2, and experience for a
// win of a random match (20 for two seats, 40 for four).
PlaceReward RewardForPlace(GameType type, int place, int firstPrize, int secondPrize);

// The chest kind a bet card's win gives: cards 0-1 kind 0, 2-4 kind 1, 5-7 kind 2, others kind 0.
int ChestKindForRegion(int region);

struct MatchOutcome {
    std::string matchId;  // unique per match on this device, kept with the seat across a restart
    GameType type = GameType::TwoPlayer;
    int region = 0;  // the bet card index
    int place = 4;
    int firstPrize = 0;
    int secondPrize = 0;
};

struct GrantedResult {
    bool granted = false;  // false: this match was granted before (nothing changed now)
    PlaceReward reward;
    std::optional<Chest> chest;  // the chest put into a slot
    std::string prizeId;         // the owed prize the results window pays
};

std::string MatchPrizeId(const std::string& matchId);

// Grants the outcome once per match id (see above). A match without an id grants nothing.
GrantedResult GrantMatchResult(PlayerData& player, Wallet& wallet, const Config* config,
                               const engine::WallClock& clock, const MatchOutcome& outcome);

}  // namespace ludo
