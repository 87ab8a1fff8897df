#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <vector>

#include "game/match/PawnRules.h"
#include "game/match/Position.h"
#include "game/match/TurnState.h"

// The turn: what a roll lets the seat in turn do, who moves by itself, what a computer seat picks,
// whose turn comes next.
namespace ludo::match {

// A turn begins: the sixes count starts again.
inline void BeginTurn(TurnState& turn) {
    turn.SixStepsCount = 0;
}

// A fresh roll starts: any earned extra roll is being used now.
inline void BeginRoll(TurnState& turn) {
    turn.nextShotPossible = false;
}

enum class HighlightOutcome : std::uint8_t {
    EndTurnThreeSixes,  // the third six in a row: no move, the turn ends after 1 s
    EndTurnNoMove,      // nothing may move: the turn ends after 1 s (an earned extra roll is lost)
    MoveBlock,          // the only movable pawns are the two halves of one block: it moves at once
    MoveOnlyPawn,       // exactly one pawn may move: it moves by itself
    ComputerChoice,     // a computer seat picked the best-scoring pawn
    WaitForTap,         // a person chooses among the highlighted pawns
};

const char* HighlightOutcomeName(HighlightOutcome o);

struct HighlightDecision {
    HighlightOutcome outcome = HighlightOutcome::EndTurnNoMove;
    PawnId pawn = kNoPawn;       // the pawn to move, for every outcome that moves one
    bool withDelay = false;      // a computer seat thinks (one delay) before moving it
    std::uint8_t movable = 0;    // bit i: pawn i of the seat in turn may move (highlighted)
    bool secondSixInARow = false;  // the roll was the second six in a row of this turn
};

// How well a computer seat chooses among several movable pawns. Normal is the fixed scoring
// (BestScoringPawn), the same on every device of a room; Hard searches over the dice (Search.h).
enum class ComputerLevel : std::uint8_t { Normal, Hard };

const char* ComputerLevelName(ComputerLevel level);  // "normal", "hard"

// Turns a finished roll of the seat in turn into its consequences. Updates `turn` exactly as the
// rules controller does: Steps, the sixes count, the extra roll, and the movable-pawn results.
// A computer seat's choice among several pawns is made at `level`.
HighlightDecision HighlightPawnsToMove(const Position& pos, TurnState& turn, int steps,
                                       ComputerLevel level = ComputerLevel::Normal);

// The roll's part of the pawn check: Steps, the sixes in a row (a six counts on, anything else
// starts again) and the extra roll a six earns. False for the third six in a row, which ends the
// turn without a move (and without the extra roll).
inline bool NoteRoll(TurnState& turn, int steps) {
    const bool six = steps == 6;
    turn.Steps = steps;
    turn.nextShotPossible = six;
    turn.SixStepsCount = six ? turn.SixStepsCount + 1 : 0;
    if (turn.SixStepsCount != 3) return true;
    turn.nextShotPossible = false;
    return false;
}

// Bit i: pawn i of the seat in turn may move by `steps` (CheckIfCanMove for each of its pawns).
// Inline: the simulator's whole matches call it on every roll.
inline unsigned MovablePawnMask(const Position& pos, int steps);

// The movable-pawn results of the rules controller's bookkeeping (botPawns, lastPawn, ...) for
// the seat in turn's mask, as the pawn check leaves them.
inline void NoteMovablePawns(const Position& pos, TurnState& turn, unsigned mask);

namespace detail {
// For each four-bit mask of movable pawns: how many, their indices in order (entries beyond the
// count repeat the last; they are never read as pawns), and the last.
struct MaskFacts {
    std::uint8_t count = 0;
    std::array<std::uint8_t, kPawnsPerSeat> index{};
    std::uint8_t last = 0;
};
inline constexpr auto kMaskFacts = [] {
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
}  // namespace detail

// HighlightPawnsToMove without the computer's choice: for HighlightOutcome::ComputerChoice the pawn
// is left kNoPawn, for callers that choose in their own way (the simulator's policies, the search).
HighlightDecision FindMovablePawns(const Position& pos, TurnState& turn, int steps);

// The choice of a computer seat at `level` among the pawns of the last check.
PawnId ChooseComputerMove(const Position& pos, const TurnState& turn, int steps,
                          ComputerLevel level);

// The pawn an automatic move picks for a person who let the clock run out after rolling, from the
// last pawn check; kNoPawn when nothing may move (the turn then ends).
PawnId AutoMovePawn(const Position& pos, const TurnState& turn);

// Among the pawns of the last check, the one with the highest score for `steps`; ties go to the
// earlier pawn.
PawnId BestScoringPawn(const Position& pos, const TurnState& turn, int steps);

// The next computer thinking delay in seconds, from the match's script, and count it used.
float NextBotDelay(TurnState& turn, std::span<const float> botDelays);

// The seat whose turn follows `seat`: the first seat after it, in seat order, that is in play and
// has neither finished nor left; wrapping round, possibly `seat` itself. -1 when none plays.
int NextSeatInTurn(const Position& pos, int seat);

// How a match on one device with no animation goes on after a move ended with `next` or a roll
// moved nothing (EndTurnAfterDelay): the seat in turn finishes and takes the next place (and the
// last seat playing the one after), or the turn passes on, or the seat rolls again. The counting
// and the search follow the rules' turns through here; MatchFlow does the same for whole matches.
void FollowTurn(Position& pos, TurnState& turn, TurnContinuation next);

// For walks over the dice (counting, search): a roll that moves nothing passes the turn on; `visit`
// looks at what follows, then the seat in turn is put back (the caller restores `turn`).
template <typename Visit>
auto WithTurnPassed(Position& pos, TurnState& turn, Visit visit) {
    const int seat = pos.currentSeat;
    FollowTurn(pos, turn, TurnContinuation::EndTurnAfterDelay);
    auto result = visit();
    pos.currentSeat = seat;
    return result;
}

// Seats still playing: in play, not finished, not left.
int SeatsStillPlaying(const Position& pos);

// True when no seat still playing could move any pawn with any roll. Rolls change nothing, so such
// a match would go on forever (pawns that may not enter their home column wait uncapturably
// before it); the match ends instead, and the seats still playing are placed by RankStalledSeats.
bool IsStalled(const Position& pos);

// The seats still playing, best first: more pawns home, then more squares travelled, then seat
// order from the seat in turn.
std::vector<int> RankStalledSeats(const Position& pos);

// ---- inline definitions ----

inline void NoteMovablePawns(const Position& pos, TurnState& turn, unsigned mask) {
    const detail::MaskFacts& facts = detail::kMaskFacts[mask];
    const int first = MakePawn(pos.currentSeat, 0);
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
}

namespace detail {
// Bit q: pawn q is half of a block. Only a square whose first pawn is in a block bars a path.
inline unsigned PawnsInBlocks(const Position& pos) {
#if defined(__SSE2__)
    // The partner is byte 1 of each 4-byte pawn, kNoPawn (all ones) outside a block: gather the
    // sixteen partner bytes into one register and compare them at once.
    static_assert(sizeof(pos.pawns) == 64 && offsetof(PawnState, pawnInJoint) == 1 &&
                  kNoPawn == 0xFF);
    const auto* p = reinterpret_cast<const __m128i*>(pos.pawns.data());
    const __m128i low = _mm_set1_epi32(0xFF);
    const auto partners = [&](int k) {
        return _mm_and_si128(_mm_srli_epi32(_mm_loadu_si128(p + k), 8), low);
    };
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(partners(0), partners(1)),
                                           _mm_packs_epi32(partners(2), partners(3)));
    return ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(-1)))) &
           0xFFFFu;
#else
    unsigned bits = 0;
    for (int q = 0; q < kSeatCount * kPawnsPerSeat; ++q)
        bits |= static_cast<unsigned>(pos.pawns[static_cast<std::size_t>(q)].pawnInJoint != kNoPawn)
                << q;
    return bits;
#endif
}

// The path index of a square on a colour's path, -1 when the path does not visit it.
constexpr int PathIndexOfSquare(Colour c, SquareId sq) {
    if (IsTrackSquare(sq)) return PathIndexOnTrack(c, sq);
    const int column = sq - kTrackSquares - 6 * static_cast<int>(c);
    return column >= 0 && column < 6 ? kHomeColumnFirst + column : -1;
}

// MovablePawnMask in Master with blocks on the board (`inBlocks` from PawnsInBlocks): the
// squares that bar are found once, as bits of the seat in turn's path, so that each pawn checks
// the squares it would pass with one shift instead of a walk.
inline unsigned MovableWithBlocks(const Position& pos, int steps, unsigned inBlocks) {
    const int seat = pos.currentSeat;
    const Colour colour = pos.seats[seat].colour;
    std::uint64_t barred = 0;
    for (unsigned m = inBlocks; m != 0; m &= m - 1) {
        const SquareId sq = pos.SquareOf(static_cast<PawnId>(std::countr_zero(m)));
        if (!Bars(pos, sq)) continue;
        const int index = PathIndexOfSquare(colour, sq);
        if (index >= 0) barred |= std::uint64_t{1} << index;
    }
    const SquareId* path = kPaths[static_cast<int>(colour)].data();
    const bool mayEnterHome = !pos.needToKillOpponentToEnterHome || pos.seats[seat].canEnterHome;
    unsigned mask = 0;
    for (int i = 0; i < kPawnsPerSeat; ++i) {
        const PawnState& pawn = pos.pawns[static_cast<std::size_t>(MakePawn(seat, i))];
        const int current = pawn.currentPosition;
        bool ok;
        if (current == kYard) {
            ok = steps == 6;
        } else {
            const bool inBlock = pawn.pawnInJoint != kNoPawn;
            const int s = inBlock ? steps / 2 : steps;
            const int target = current + s;
            const SquarePawns* list = target < kPathLength ? &pos.squares[path[target]] : nullptr;
            if (inBlock && steps % 2 != 0) {
                ok = false;
            } else if (list && list->count == 2 && pos.InBlock(list->pawns[0]) &&
                       !IsHomeSquare(path[target])) {
                // Only a block lands on a block, and only on another seat's, which it captures.
                ok = inBlock && SeatOf(list->pawns[0]) != seat;
            } else if ((barred >> (current + 1)) & ((std::uint64_t{1} << s) - 1)) {
                ok = false;
            } else {
                ok = current != kHomeIndex && target <= kHomeIndex &&
                     (target <= kLastTrackIndex || mayEnterHome);
            }
        }
        mask |= static_cast<unsigned>(ok) << i;
    }
    return mask;
}
}  // namespace detail

inline unsigned MovablePawnMask(const Position& pos, int steps) {
    const int first = MakePawn(pos.currentSeat, 0);
    // In Master without any block on the board nothing bars either: the same arithmetic as below.
    if (pos.CanMakeJoint()) {
        if (const unsigned inBlocks = detail::PawnsInBlocks(pos)) {
            return detail::MovableWithBlocks(pos, steps, inBlocks);
        }
    }
    // Without blocks nothing bars a path: a pawn on the board may move when it does not pass the
    // farthest index its seat may reach, a yard pawn with a six only. No branch on the dice.
    const int farthest =
        !pos.needToKillOpponentToEnterHome || pos.seats[pos.currentSeat].canEnterHome
            ? kHomeIndex
            : kLastTrackIndex;
#if defined(__SSE2__)
    // The seat's four pawns are 16 bytes, each path index the low byte of a 32-bit lane.
    static_assert(sizeof(PawnState) == 4 && offsetof(PawnState, currentPosition) == 0);
    const __m128i words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&pos.pawns[first]));
    const __m128i at = _mm_srai_epi32(_mm_slli_epi32(words, 24), 24);
    const __m128i inReach = _mm_cmpgt_epi32(_mm_set1_epi32(farthest - steps + 1), at);
    const __m128i inYard = _mm_cmpeq_epi32(at, _mm_set1_epi32(kYard));
    const __m128i barred = _mm_andnot_si128(_mm_set1_epi32(-static_cast<int>(steps == 6)), inYard);
    return static_cast<unsigned>(
        _mm_movemask_ps(_mm_castsi128_ps(_mm_andnot_si128(barred, inReach))));
#else
    unsigned mask = 0;
    const unsigned six = steps == 6;
    for (int i = 0; i < kPawnsPerSeat; ++i) {
        const int at = pos.pawns[static_cast<std::size_t>(first + i)].currentPosition;
        const unsigned yard = at == kYard;
        // Bitwise, not logical: no branch per pawn.
        const unsigned ok =
            (yard & six) | ((yard ^ 1u) & static_cast<unsigned>(at + steps <= farthest));
        mask |= ok << i;
    }
    return mask;
#endif
}

}  // namespace ludo::match
