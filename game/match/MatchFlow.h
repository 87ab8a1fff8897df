#pragma once

#include <vector>

#include "game/match/Position.h"

// Whose turn it is, who finished in which place, and when a match is over. The match screen times
// and shows these steps; this decides them. It covers matches on one device (the local player and
// computer seats); room matches add what the other devices report.
namespace ludo::match {

class MatchFlow {
public:
    // `pos` must outlive the flow. `localSeat` is the local player's seat. Seats of `pos` that have
    // places already (a match going on from a saved position) keep them.
    MatchFlow(Position& pos, int localSeat);

    // The turn passes from the seat in turn to the next seat still playing.
    // Nothing happens once the match is over or when at most one seat still plays.
    void PassTurn();

    struct Finish {
        int seat = -1;
        int place = 0;           // 1-based
        bool own = false;        // the local player finished: show the finish popup
        bool passTurn = false;   // the turn goes on to the next seat
        bool matchOver = false;  // the places are decided: stop the clocks, show the winner
    };
    // The seat in turn has brought home the pawns its mode asks for. Every finisher takes the next
    // place; the match goes on until one seat is left, which takes the last place.
    Finish FinishedGame();

    // No seat can move any more (IsStalled): the seats still playing are placed by progress and
    // the match is over.
    void FinishStalled();

    const std::vector<int>& playersFinished() const { return playersFinished_; }
    int ActivePlayersInRoom() const { return activePlayers_; }
    bool iFinished() const { return iFinished_; }
    bool IsGameFinished() const { return gameFinished_; }

private:
    int Place(int seat);

    Position& pos_;
    int localSeat_;
    std::vector<int> playersFinished_;
    int activePlayers_ = 0;
    bool iFinished_ = false;
    bool gameFinished_ = false;
};

}  // namespace ludo::match
