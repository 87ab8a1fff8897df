#include "game/match/TurnRules.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>
#include <cstdint>

#include "game/match/PawnRules.h"
#include "game/match/Search.h"

namespace ludo::match {

void BeginTurn(TurnState& turn) { turn.SixStepsCount = 0; }

void BeginRoll(TurnState& turn) { turn.nextShotPossible = false; }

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

PawnId NonMainHalf(const Position& pos, PawnId p) {
    return pos.Pawn(p).mainInJoint ? pos.Pawn(p).pawnInJoint : p;
}

bool TwoHalvesOfOneBlock(const Position& pos, const TurnState& turn) {
    return turn.possiblePawns == 2 && turn.lastPawn != kNoPawn && pos.InBlock(turn.lastPawn);
}

// For each four-bit mask of movable pawns: how many, their indices in order (entries beyond the
// count repeat the last; they are never read as pawns), and the last.
struct MaskFacts {
    std::uint8_t count = 0;
    std::array<std::uint8_t, kPawnsPerSeat> index{};
    std::uint8_t last = 0;
};
constexpr auto kMaskFacts = [] {
    std::array<MaskFacts, 1u << kPawnsPerSeat> table{};
    for (unsigned m = 0; m < table.size(); ++m) {
        MaskFacts& f = table[m];
        for (int i = 0; i < kPawnsPerSeat; ++i)
            if (m >> i & 1u) f.index[f.count++] = static_cast<std::uint8_t>(i);
        f.last = f.count ? f.index[f.count - 1] : 0;
        for (int k = f.count; k < kPawnsPerSeat; ++k) f.index[k] = f.last;
    }
    return table;
}();

// Bit i: pawn i of the seat in turn may move by `steps`. Without blocks nothing bars a path, so
// the check is a little arithmetic per pawn with no branch on the dice.
unsigned MovableMask(const Position& pos, int steps) {
    const int first = MakePawn(pos.currentSeat, 0);
    unsigned mask = 0;
    if (pos.CanMakeJoint()) {
        for (int i = 0; i < kPawnsPerSeat; ++i)
            mask |=
                static_cast<unsigned>(CheckIfCanMove(pos, static_cast<PawnId>(first + i), steps))
                << i;
        return mask;
    }
    const int farthest =
        !pos.needToKillOpponentToEnterHome || pos.seats[pos.currentSeat].canEnterHome
            ? kHomeIndex
            : kLastTrackIndex;
    const unsigned six = steps == 6;
    for (int i = 0; i < kPawnsPerSeat; ++i) {
        const int at = pos.pawns[static_cast<std::size_t>(first + i)].currentPosition;
        const unsigned yard = at == kYard;
        // Bitwise, not logical: no branch per pawn.
        const unsigned ok = (yard & six) | ((yard ^ 1u) & static_cast<unsigned>(at + steps <= farthest));
        mask |= ok << i;
    }
    return mask;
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
    turn.Steps = steps;

    // Sixes in a row: a six counts on, anything else starts again.
    const bool six = steps == 6;
    turn.nextShotPossible = six;
    turn.SixStepsCount = six ? turn.SixStepsCount + 1 : 0;
    d.secondSixInARow = turn.SixStepsCount == 2;
    if (turn.SixStepsCount == 3) {
        turn.nextShotPossible = false;
        d.outcome = HighlightOutcome::EndTurnThreeSixes;
        return d;
    }

    // The rest follows from the mask by table, without a branch on which pawns may move.
    const unsigned mask = MovableMask(pos, steps);
    const MaskFacts& facts = kMaskFacts[mask];
    const int first = MakePawn(pos.currentSeat, 0);
    d.movable = static_cast<std::uint8_t>(mask);
    turn.movePossible = mask != 0;
    turn.possiblePawns = facts.count;
    turn.possible = (mask >> (kPawnsPerSeat - 1)) & 1u;  // the result for the last pawn checked
    turn.botPawnCount = facts.count;
    // Four pawn ids at once: the seat's first id added to each index byte (no byte overflows).
    std::uint32_t packed;
    std::memcpy(&packed, facts.index.data(), sizeof packed);
    packed += static_cast<std::uint32_t>(first) * 0x01010101u;
    std::memcpy(turn.botPawns.data(), &packed, sizeof packed);
    turn.lastPawn = mask ? static_cast<PawnId>(first + facts.last) : kNoPawn;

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
    if (turn.possiblePawns > 1) return BestScoringPawn(pos, turn, turn.Steps);
    return kNoPawn;
}

float NextBotDelay(TurnState& turn, std::span<const float> botDelays) {
    assert(!botDelays.empty() && "computer seats need a script");
    if (botDelays.empty()) return 1.5f;
    const float delay = botDelays[static_cast<std::size_t>(turn.botCounter + 1) % botDelays.size()];
    ++turn.botCounter;
    return delay;
}

int NextSeatInTurn(const Position& pos, int seat) {
    const auto plays = [&](int s) {
        const SeatState& st = pos.seats[s];
        return st.inPlay && !st.finished && !st.left;
    };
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
            e.travelled += at + 1;
        }
        entries.push_back(e);
    }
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
