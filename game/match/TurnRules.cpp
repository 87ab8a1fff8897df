#include "game/match/TurnRules.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>
#include <cstdint>

#include "game/match/PawnRules.h"
#include "game/match/Search.h"

namespace ludo::match {

const char* HighlightOutcomeName(HighlightOutcome o) {
    switch (o) {
        case HighlightOutcome::EndTurnThreeSixes: return "third six in a row: the turn ends";
        case HighlightOutcome::EndTurnNoMove: return "no pawn may move: the turn ends";
        case HighlightOutcome::MoveBlock: return "the block moves by itself";
        case HighlightOutcome::MoveOnlyPawn: return "the only movable pawn moves by itself";
        case HighlightOutcome::ComputerChoice: return "the computer's choice";
        case HighlightOutcome::WaitForTap: return "waiting for a tap";
    }
    return "?";
}

namespace {

// A pawn outside any block comes back unchanged, as does a half that is not the main one.
PawnId NonMainHalf(const Position& pos, PawnId p) {
    return pos.Pawn(p).mainInJoint ? pos.Pawn(p).pawnInJoint : p;
}

// Looks only at the last movable pawn: if it is in a block and exactly two pawns may move, the
// other is taken to be its partner. This rests on CheckIfCanMove giving both halves the same
// answer.
bool TwoHalvesOfOneBlock(const Position& pos, const TurnState& turn) {
    return turn.possiblePawns == 2 && turn.lastPawn != kNoPawn && pos.InBlock(turn.lastPawn);
}

}  // namespace

const char* ComputerLevelName(ComputerLevel level) {
    return level == ComputerLevel::Hard ? "hard" : "normal";
}

HighlightDecision HighlightPawnsToMove(const Position& pos, TurnState& turn, int steps,
                                       ComputerLevel level) {
    HighlightDecision d = FindMovablePawns(pos, turn, steps);
    if (d.outcome == HighlightOutcome::ComputerChoice)
        d.pawn = ChooseComputerMove(pos, turn, steps, level);
    return d;
}

PawnId ChooseComputerMove(const Position& pos, const TurnState& turn, int steps,
                          ComputerLevel level) {
    if (level == ComputerLevel::Hard) return SearchBestMove(pos, turn, steps).pawn;
    return BestScoringPawn(pos, turn, steps);
}

HighlightDecision FindMovablePawns(const Position& pos, TurnState& turn, int steps) {
    HighlightDecision d;
    turn.lastPawn = kNoPawn;
    const bool goesOn = NoteRoll(turn, steps);
    d.secondSixInARow = turn.SixStepsCount == 2;
    if (!goesOn) {
        d.outcome = HighlightOutcome::EndTurnThreeSixes;
        return d;
    }

    // The rest follows from the mask by table, without a branch on which pawns may move.
    const unsigned mask = MovablePawnMask(pos, steps);
    const detail::MaskFacts& facts = detail::kMaskFacts[mask];
    NoteMovablePawns(pos, turn, mask);
    d.movable = static_cast<std::uint8_t>(mask);

    // What happens follows from the count; only Master has blocks, whose halves move as one.
    using O = HighlightOutcome;
    static constexpr O kByCount[2][kPawnsPerSeat + 1] = {
        {O::EndTurnNoMove, O::MoveOnlyPawn, O::WaitForTap, O::WaitForTap, O::WaitForTap},
        {O::EndTurnNoMove, O::MoveOnlyPawn, O::ComputerChoice, O::ComputerChoice, O::ComputerChoice}};
    const bool computer = pos.IsComputerTurn();
    d.outcome = kByCount[computer][facts.count];
    d.pawn = facts.count == 1 ? turn.lastPawn : kNoPawn;
    d.withDelay = computer && facts.count >= 1;
    if (pos.CanMakeJoint() && TwoHalvesOfOneBlock(pos, turn)) {
        d.outcome = O::MoveBlock;
        d.pawn = NonMainHalf(pos, turn.lastPawn);
        d.withDelay = false;
    }
    return d;
}

PawnId BestScoringPawn(const Position& pos, const TurnState& turn, int steps) {
    PawnId best = kNoPawn;
    int bestScore = 0;
    for (int i = 0; i < turn.botPawnCount; ++i) {
        const int score = GetMoveScore(pos, turn.botPawns[i], steps);
        // The first pawn is taken whatever its score, so a pawn is found even when all scores are
        // negative. The strict comparison leaves ties with the earlier pawn.
        if (best == kNoPawn || score > bestScore) {
            best = turn.botPawns[i];
            bestScore = score;
        }
    }
    return best;
}

PawnId AutoMovePawn(const Position& pos, const TurnState& turn) {
    if (turn.lastPawn == kNoPawn && !turn.movePossible) return kNoPawn;
    if (TwoHalvesOfOneBlock(pos, turn)) return NonMainHalf(pos, turn.lastPawn);
    if (turn.possiblePawns == 1) return turn.lastPawn;
    // Scores with the roll stored by the last check, so this must run before a block move halves
    // Steps.
    if (turn.possiblePawns > 1) return BestScoringPawn(pos, turn, turn.Steps);
    return kNoPawn;
}

float NextBotDelay(TurnState& turn, std::span<const float> botDelays) {
    assert(!botDelays.empty() && "computer seats need a script");
    if (botDelays.empty()) return 1.5f;
    // Reads the entry after the counter and wraps round: with three delays, a fresh match uses
    // entries 1, 2, 0, 1 and so on.
    const float delay = botDelays[static_cast<std::size_t>(turn.botCounter + 1) % botDelays.size()];
    ++turn.botCounter;
    return delay;
}

int NextSeatInTurn(const Position& pos, int seat) {
    const auto plays = [&](int s) {
        const SeatState& st = pos.seats[s];
        return st.inPlay && !st.finished && !st.left;
    };
    // Counts up to the full number of seats, so the given seat is tried last and keeps the turn
    // when nobody else plays.
    for (int k = 1; k <= kSeatCount; ++k) {
        const int s = (seat + k) % kSeatCount;
        if (plays(s)) return s;
    }
    return -1;
}

bool IsStalled(const Position& pos) {
    // A pawn in a yard can always come out with a six: the common case costs one pass.
    for (int s = 0; s < kSeatCount; ++s) {
        const SeatState& seat = pos.seats[s];
        if (!seat.inPlay || seat.finished || seat.left) continue;
        for (int i = 0; i < kPawnsPerSeat; ++i)
            if (pos.Pawn(MakePawn(s, i)).currentPosition == kYard) return false;
    }
    // Works on a copy because the seat in turn has to change for each seat tested, while the
    // caller's position stays as it is.
    Position probe = pos;
    for (int s = 0; s < kSeatCount; ++s) {
        const SeatState& seat = pos.seats[s];
        if (!seat.inPlay || seat.finished || seat.left) continue;
        probe.currentSeat = s;  // entry to the home column is judged for the seat in turn
        for (int roll = 1; roll <= 6; ++roll)
            for (int i = 0; i < kPawnsPerSeat; ++i)
                if (CheckIfCanMove(probe, MakePawn(s, i), roll)) return false;
    }
    return true;
}

std::vector<int> RankStalledSeats(const Position& pos) {
    struct Entry {
        int seat, home, travelled, order;
    };
    std::vector<Entry> entries;
    for (int k = 0; k < kSeatCount; ++k) {
        const int s = (pos.currentSeat + k) % kSeatCount;
        const SeatState& seat = pos.seats[s];
        if (!seat.inPlay || seat.finished || seat.left) continue;
        Entry e{s, 0, 0, k};
        for (int i = 0; i < kPawnsPerSeat; ++i) {
            const int at = pos.Pawn(MakePawn(s, i)).currentPosition;
            e.home += at == kHomeIndex;
            // The yard is index -1, so adding 1 makes a pawn there count 0. Pawns at -1, 0, 10 and
            // 56 give 0 + 1 + 11 + 57 = 69.
            e.travelled += at + 1;
        }
        entries.push_back(e);
    }
    // Entries were added starting from the seat in turn, and the stable sort keeps that order for
    // seats equal in both counts.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.home != b.home) return a.home > b.home;
        return a.travelled > b.travelled;
    });
    std::vector<int> seats;
    for (const Entry& e : entries) seats.push_back(e.seat);
    return seats;
}

void FollowTurn(Position& pos, TurnState& turn, TurnContinuation next) {
    if (next == TurnContinuation::RollAgain) return;
    if (next == TurnContinuation::SeatFinished) {
        int placed = 0;
        for (const SeatState& s : pos.seats) placed += s.finished;
        SeatState& seat = pos.seats[pos.currentSeat];
        seat.finished = true;
        seat.place = static_cast<std::uint8_t>(++placed);
        if (SeatsStillPlaying(pos) == 1) {
            const int last = NextSeatInTurn(pos, pos.currentSeat);
            pos.seats[last].finished = true;
            pos.seats[last].place = static_cast<std::uint8_t>(++placed);
            return;
        }
    }
    const int seat = NextSeatInTurn(pos, pos.currentSeat);
    if (seat >= 0) pos.currentSeat = seat;
    BeginTurn(turn);
}

int SeatsStillPlaying(const Position& pos) {
    int n = 0;
    for (const SeatState& s : pos.seats) n += s.inPlay && !s.finished && !s.left;
    return n;
}

}  // namespace ludo::match
