#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <optional>
#include <string>

#include "game/match/Board.h"

namespace ludo::match {

// Rule sets; the values are those of the game's mode enumeration.
enum class Mode : std::uint8_t { Classic = 0, Quick = 1, Master = 2 };

const char* ModeName(Mode m);  // "Classic", "Quick", "Master"

// A pawn is addressed by its seat and its index within the seat (0 to 3), packed in one byte.
using PawnId = std::uint8_t;
inline constexpr PawnId kNoPawn = 0xFF;
constexpr PawnId MakePawn(int seat, int index) { return static_cast<PawnId>(seat * 4 + index); }
constexpr int SeatOf(PawnId p) { return p / kPawnsPerSeat; }
constexpr int IndexOf(PawnId p) { return p % kPawnsPerSeat; }

struct PawnState {
    std::int8_t currentPosition = kYard;  // index into the owner's path; kYard in the yard
    PawnId pawnInJoint = kNoPawn;          // the partner while in a block
    bool mainInJoint = false;              // the block's main pawn: the one that arrived second
    bool isOnBoard = false;

    bool operator==(const PawnState&) const = default;
};

struct SeatState {
    Colour colour = Colour::Red;
    bool inPlay = false;       // the seat takes part in the match
    bool isComputer = false;   // a computer seat: every device plays its turns itself
    bool canEnterHome = false; // may enter the home column (modes that ask for a capture first)
    std::uint8_t finishedPawns = 0;
    bool finished = false;   // brought home the pawns its mode asks for
    bool left = false;       // left the room; skipped like a finished seat
    std::uint8_t place = 0;  // 1-based finishing place, 0 while playing

    bool operator==(const SeatState&) const = default;
};

// The pawns standing on one square, in order of arrival. Entry 0 matters: a square bars passing
// only when its first pawn is in a block.
struct SquarePawns {
    static constexpr int kCapacity = kSeatCount * kPawnsPerSeat;
    std::uint8_t count = 0;
    std::array<PawnId, kCapacity> pawns{};

    void AddPawn(PawnId p) {
        assert(count < kCapacity);
        pawns[count++] = p;
    }
    // Removes the first occurrence; false when the pawn was not there.
    bool RemovePawn(PawnId p) {
        for (int i = 0; i < count; ++i) {
            if (pawns[i] != p) continue;
            for (int j = i + 1; j < count; ++j) pawns[j - 1] = pawns[j];
            --count;
            return true;
        }
        return false;
    }
    bool Contains(PawnId p) const {
        for (int i = 0; i < count; ++i)
            if (pawns[i] == p) return true;
        return false;
    }
    // The same pawns in the same order (entries beyond the count are left-overs).
    bool operator==(const SquarePawns& other) const;
};

// Everything the rules need to know about a match at one moment. A plain value: copy it to try a
// move, compare it to check a replay.
struct Position {
    Mode mode = Mode::Classic;
    // Entering the home column needs a capture first (modes Quick and Master).
    bool needToKillOpponentToEnterHome = false;
    int currentSeat = 0;  // the seat in turn
    std::array<SeatState, kSeatCount> seats{};
    std::array<PawnState, kSeatCount * kPawnsPerSeat> pawns{};
    std::array<SquarePawns, kSquareCount> squares{};

    // A fresh match: the given seats in play with the board turn's colours, every pawn in its yard.
    static Position Start(Mode mode, int boardTurn, const std::vector<int>& seatsInPlay);

    bool CanMakeJoint() const { return mode == Mode::Master; }
    int PawnsToFinish() const { return mode == Mode::Quick ? 2 : kPawnsPerSeat; }

    PawnState& Pawn(PawnId p) { return pawns[p]; }
    const PawnState& Pawn(PawnId p) const { return pawns[p]; }
    bool InBlock(PawnId p) const { return pawns[p].pawnInJoint != kNoPawn; }
    Colour ColourOf(PawnId p) const { return seats[SeatOf(p)].colour; }
    // The square of a path index on the pawn's own path.
    SquareId SquareAt(PawnId p, int pathIndex) const { return PathSquare(ColourOf(p), pathIndex); }
    // The square a pawn stands on; only for pawns out of the yard.
    SquareId SquareOf(PawnId p) const { return SquareAt(p, pawns[p].currentPosition); }
    bool IsComputerTurn() const { return seats[currentSeat].isComputer; }

    bool operator==(const Position&) const = default;
};

// The whole-board consistency check: every pawn is in its yard or on exactly the square of its path
// index, nothing is beyond home, blocks are mutual, single-main, on one square and only in Master,
// finishing counts agree. `travelling` names a pawn between BeginMove and its MoveFinished (the
// second half of a block on its way), which stands on no square yet. Returns a description of the
// first broken rule, or nothing.
// Debug builds assert it in the move functions: BeginMove checks the position a move starts from,
// MoveFinished the one each arrival leaves. The simulator also runs it in release builds.
std::optional<std::string> CheckInvariants(const Position& pos, PawnId travelling = kNoPawn);

}  // namespace ludo::match
