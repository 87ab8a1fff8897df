#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/status/Status.h"
#include "game/match/Position.h"
#include "game/match/Random.h"
#include "game/match/TurnState.h"

// An offline match between moves, as the settings store keeps it, so that a match closed or killed
// goes on where it was. Written after every finished move; read back once, when the player
// continues it. docs/saved-match.md describes the text.
namespace ludo::match {

struct SavedMatch {
    // What the seat in turn does next when the match goes on.
    enum class Next : std::uint8_t {
        StartTurn = 0,  // its turn starts: a fresh roll
        RollAgain = 1,  // it rolls again in the same turn (a six, a capture, a pawn home)
        PassTurn = 2,   // its turn is over: the turn passes on
    };
    struct Seat {
        int seat = 0;
        std::string id;
        std::string name;
        bool computer = false;
        int avatar = 0;  // computer seats: the picture and frame of their made-up profile
        int frame = 0;
        int level = 1;
    };

    static constexpr int kVersion = 1;

    Position position;
    int boardTurn = 0;
    Next next = Next::StartTurn;
    int sixes = 0;              // sixes rolled so far in the turn of the seat in turn
    int botCounter = 0;         // computer delays the match has used
    bool hardComputer = false;  // the computer seats play the hard level
    std::vector<Seat> seats;
    std::vector<int> botDiceValues;  // the computer script
    std::vector<float> botDelays;
    SeededRandom::State random{};  // the match's random source, to go on with its sequence
};

std::string WriteSavedMatch(const SavedMatch& saved);
// `corruption` naming the field at fault for a text that is not a saved match of this
// version, or whose position breaks a rule (CheckInvariants): a save of an older version or a
// damaged one is never played.
engine::StatusOr<SavedMatch> ReadSavedMatch(std::string_view text);

}  // namespace ludo::match
