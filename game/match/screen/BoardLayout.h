#pragma once

#include <array>
#include <filesystem>
#include <string>

#include "engine/core/Math.h"
#include "engine/status/Status.h"
#include "game/match/Board.h"

// Where the board's squares and yard spots are drawn, read from assets/data/board.json. Points are
// in the pawn layer's units: origin at the board's centre, y up, already turned by the match's board
// turn, so seat 0's yard is at the bottom-left whatever its colour.
namespace ludo {

class BoardLayout {
public:
    // Reads the geometry: not_found when the file cannot be opened, invalid_argument when it is
    // malformed (the layout then keeps what it held).
    engine::Status Load(const std::filesystem::path& boardJson);

    void SetSize(float boardSize) { size_ = boardSize; }
    void SetBoardTurn(int boardTurn) { turn_ = boardTurn; }
    float squareSize() const { return size_ / static_cast<float>(grid_); }
    float boardSize() const { return size_; }

    // The centre of a square. A colour's home square is shared on the board picture; each colour's
    // finished pawns stand on its own side of the centre so they do not hide the others.
    engine::Vec2 SquareCentre(match::SquareId square) const;
    engine::Vec2 PathCentre(match::Colour colour, int pathIndex) const {
        return SquareCentre(match::PathSquare(colour, pathIndex));
    }
    engine::Vec2 YardSpot(match::Colour colour, int pawnIndex) const;

private:
    engine::Vec2 FromGrid(float col, float row) const;  // square centres are (c + 0.5, r + 0.5)

    int grid_ = 15;
    float size_ = 960;
    int turn_ = 0;
    std::array<engine::Vec2, match::kTrackSquares> track_{};  // grid units, centres
    std::array<std::array<engine::Vec2, 6>, match::kSeatCount> homes_{};
    std::array<std::array<engine::Vec2, match::kPawnsPerSeat>, match::kSeatCount> yards_{};
};

}  // namespace ludo
