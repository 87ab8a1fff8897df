#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The board's topology: colours, each colour's path of squares, safe squares, how a match's board
// turn colours the seats, and how several pawns share one square. Geometry (where a square is drawn)
// belongs to the screens; see docs/board.md.
namespace ludo::match {

// Colours in track order: the track meets their start squares in this order, 13 squares apart.
enum class Colour : std::uint8_t { Red = 0, Blue = 1, Yellow = 2, Green = 3 };

inline constexpr int kSeatCount = 4;
inline constexpr int kPawnsPerSeat = 4;
inline constexpr int kTrackSquares = 52;
inline constexpr int kPathLength = 57;          // 51 track squares, 5 home-column squares, home
inline constexpr int kHomeIndex = kPathLength - 1;
inline constexpr int kHomeColumnFirst = kPathLength - 6;  // first of the last six entries
inline constexpr int kLastTrackIndex = kPathLength - 7;
inline constexpr int kYard = -1;
inline constexpr int kSquareCount = kTrackSquares + kSeatCount * 6;
inline constexpr int kStarPathIndex = 8;

// 0 to 51 are track squares; then six private squares per colour (home column and home square).
using SquareId = std::uint8_t;

constexpr int StartTrackSquare(Colour c) { return 13 * static_cast<int>(c); }

namespace detail {
constexpr SquareId ComputePathSquare(int colour, int pathIndex) {
    if (pathIndex <= kLastTrackIndex)
        return static_cast<SquareId>((13 * colour + pathIndex) % kTrackSquares);
    return static_cast<SquareId>(kTrackSquares + 6 * colour + (pathIndex - kHomeColumnFirst));
}
// Every colour's path, looked up on every step of every move check.
inline constexpr auto kPaths = [] {
    std::array<std::array<SquareId, kPathLength>, kSeatCount> paths{};
    for (int c = 0; c < kSeatCount; ++c)
        for (int i = 0; i < kPathLength; ++i) paths[c][i] = ComputePathSquare(c, i);
    return paths;
}();
}  // namespace detail

// The square at a path index (0 to kHomeIndex) of a colour's path.
constexpr SquareId PathSquare(Colour c, int pathIndex) {
    return detail::kPaths[static_cast<int>(c)][pathIndex];
}

constexpr bool IsTrackSquare(SquareId s) { return s < kTrackSquares; }

// The path index at which a colour's pawns stand on a track square; -1 for the one track square its
// path never visits (the one just before its start square).
constexpr int PathIndexOnTrack(Colour c, int trackSquare) {
    const int index = (trackSquare - StartTrackSquare(c) + kTrackSquares) % kTrackSquares;
    return index <= kLastTrackIndex ? index : -1;
}

namespace detail {
// Bit s: track square s is a start or star square (squares 52 and up are none).
inline constexpr std::uint64_t kSafeSquares = [] {
    std::uint64_t bits = 0;
    for (int s = 0; s < kTrackSquares; ++s)
        if (s % 13 == 0 || s % 13 == kStarPathIndex) bits |= std::uint64_t{1} << s;
    return bits;
}();
}  // namespace detail

// Start squares and star squares: no capture happens there, and blocks dissolve there.
constexpr bool IsSafeSquare(SquareId s) {
    return s < 64 && ((detail::kSafeSquares >> s) & 1u);
}

// A colour's home square: pawns there have finished.
constexpr bool IsHomeSquare(SquareId s) {
    return !IsTrackSquare(s) && (s - kTrackSquares) % 6 == 5;
}

const char* ColourName(Colour c);  // "red", "blue", "yellow", "green"

// Board turn r (0 to 3) of a match: the colour of each seat, and the board's rotation in degrees
// (0, -90, -180, -270) that brings seat 0's colour to seat 0's corner.
constexpr Colour SeatColour(int boardTurn, int seat) {
    return static_cast<Colour>((boardTurn + seat) % kSeatCount);
}
constexpr int BoardTurnDegrees(int boardTurn) { return -90 * boardTurn; }

// The seats a match of `players` players uses, in seat order: two players sit diagonally
// opposite (0 and 2); three take 0, 1, 2; four take all.
std::vector<int> SeatsForPlayers(int players);

// The order in which player ids take those seats: the other players sorted ascending, then the
// local player put in front. Ids are compared case-insensitively first, lower case first on a tie,
// so every device sorts the same way whatever its language.
std::vector<std::string> OrderPlayerIds(const std::string& localId,
                                        std::vector<std::string> otherIds);
int ComparePlayerIds(const std::string& a, const std::string& b);  // -1, 0 or 1

// Several pawns on one square sit in a centred row. Pawn k (0-based) of n is shifted by `dx`
// reference units from the square's centre and scaled by `scale` of its initial scale.
struct StackPlacement {
    float dx;
    float scale;
};
StackPlacement StackPlacementFor(int k, int n);

}  // namespace ludo::match
