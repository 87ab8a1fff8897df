#include "game/match/MatchFlow.h"

#include "game/match/TurnRules.h"

namespace ludo::match {

MatchFlow::MatchFlow(Position& pos, int localSeat) : pos_(pos), localSeat_(localSeat) {
    activePlayers_ = SeatsStillPlaying(pos);
    // A match that goes on from a saved position keeps the places already taken.
    for (int place = 1; place <= kSeatCount; ++place)
        for (int s = 0; s < kSeatCount; ++s)
            if (pos.seats[s].inPlay && pos.seats[s].place == place) playersFinished_.push_back(s);
    iFinished_ = localSeat >= 0 && localSeat < kSeatCount && pos.seats[localSeat].finished;
}

void MatchFlow::PassTurn() {
    if (gameFinished_ || activePlayers_ <= 1) return;
    const int next = NextSeatInTurn(pos_, pos_.currentSeat);
    if (next >= 0) pos_.currentSeat = next;
}

int MatchFlow::Place(int seat) {
    SeatState& s = pos_.seats[seat];
    s.finished = true;
    playersFinished_.push_back(seat);
    // The seat is already in the list, so the new size is its 1-based place.
    s.place = static_cast<std::uint8_t>(playersFinished_.size());
    --activePlayers_;
    return s.place;
}

MatchFlow::Finish MatchFlow::FinishedGame() {
    Finish f;
    f.seat = pos_.currentSeat;
    if (gameFinished_ || pos_.seats[f.seat].finished) return f;
    f.place = Place(f.seat);
    f.own = f.seat == localSeat_;
    iFinished_ = iFinished_ || f.own;
    // With four players, the third finisher brings the count down to 1 and the remaining seat
    // takes place 4.
    if (activePlayers_ <= 1) {
        // One seat left: its place is decided too.
        for (int s = 0; s < kSeatCount; ++s)
            if (pos_.seats[s].inPlay && !pos_.seats[s].finished && !pos_.seats[s].left) Place(s);
        gameFinished_ = true;
        f.matchOver = true;
    } else {
        f.passTurn = true;
    }
    return f;
}

void MatchFlow::FinishStalled() {
    if (gameFinished_) return;
    // The ranking is computed once, before Place changes any seat.
    for (int s : RankStalledSeats(pos_)) Place(s);
    gameFinished_ = true;
}

}  // namespace ludo::match
