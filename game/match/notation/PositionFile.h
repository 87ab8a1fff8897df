#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/status/Status.h"
#include "game/match/Position.h"
#include "game/match/TurnState.h"

// A match position written down as JSON (format: docs/position-format.md), and its analysis for one
// roll of the seat in turn.
namespace ludo::match {

struct PositionFile {
    Position position;
    TurnState turn;  // only the sixes rolled so far in the turn are read
    std::array<std::string, kSeatCount> ids;
};

// Parses and checks a position. A malformed one is invalid_argument with a message that names the
// field at fault (for example "seats[1].pawns[2]: 60 is beyond home"); reading a file puts its path
// in front, and a file that cannot be opened is not_found.
engine::StatusOr<PositionFile> ParsePosition(std::string_view json);
engine::StatusOr<PositionFile> ReadPositionFile(const std::string& path);

// Each pawn's movability and score for `roll`, which pawn moves and why, and the position after
// that move with its captures, blocks, arrivals and whether the seat rolls again.
std::string AnalysePosition(const PositionFile& file, int roll);

// A readable dump of a position: every seat's pawns and the squares several pawns share.
std::string DescribePosition(const Position& pos, const std::array<std::string, kSeatCount>& ids);

// "seat:pawn" with the pawn's colour, e.g. "0:2 (red)".
std::string PawnName(const Position& pos, PawnId p);

}  // namespace ludo::match
