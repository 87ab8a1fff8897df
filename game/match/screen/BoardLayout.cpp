#include "game/match/screen/BoardLayout.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace ludo {

namespace {

engine::Vec2 Cell(const nlohmann::json& j, float centreOffset) {
    return {j.at(0).get<float>() + centreOffset, j.at(1).get<float>() + centreOffset};
}

}  // namespace

engine::Status BoardLayout::Load(const std::filesystem::path& boardJson) {
    std::ifstream in(boardJson);
    if (!in) return engine::Status::NotFound("cannot open " + boardJson.string());
    nlohmann::json j = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded() || !j.is_object())
        return engine::Status::InvalidArgument(boardJson.string() + ": not a JSON object");
    // Read into a copy, so that a file broken half-way leaves the layout whole.
    BoardLayout read = *this;
    try {
        read.grid_ = j.value("gridSize", 15);
        const auto& track = j.at("track");
        if (track.size() != match::kTrackSquares) throw std::runtime_error("track must list 52 squares");
        for (std::size_t i = 0; i < track.size(); ++i) read.track_[i] = Cell(track[i], 0.5f);
        for (int c = 0; c < match::kSeatCount; ++c) {
            const auto& colour = j.at("colours").at(match::ColourName(static_cast<match::Colour>(c)));
            const auto& column = colour.at("homeColumn");
            if (column.size() != 5) throw std::runtime_error("a home column has 5 squares");
            for (int k = 0; k < 5; ++k) read.homes_[c][k] = Cell(column[k], 0.5f);
            read.homes_[c][5] = Cell(colour.at("homeSquare"), 0.5f);
            const auto& yard = colour.at("yard");
            if (yard.size() != match::kPawnsPerSeat) throw std::runtime_error("a yard has 4 spots");
            for (int k = 0; k < match::kPawnsPerSeat; ++k) read.yards_[c][k] = Cell(yard[k], 0.0f);
        }
    } catch (const std::exception& e) {
        // nlohmann's at() and get() throw on a missing member or a wrong kind.
        return engine::Status::InvalidArgument(boardJson.string() + ": " + e.what());
    }
    *this = read;
    return engine::Status::Ok();
}

engine::Vec2 BoardLayout::FromGrid(float col, float row) const {
    const float s = squareSize();
    const float half = static_cast<float>(grid_) / 2.0f;
    // Moves the origin to the board's centre and flips rows, which grow downwards, into y up. With
    // grid 15 and size 960 a square is 64 units, so (0.5, 0.5) becomes (-448, 448) before the
    // turn. The rotation must come after this, as it turns about the origin.
    const engine::Vec2 p{(col - half) * s, (half - row) * s};
    // The same turn as the board picture's, so points stay on their squares.
    const float r = static_cast<float>(match::BoardTurnDegrees(turn_)) * engine::kPi / 180.0f;
    const float cs = std::cos(r), sn = std::sin(r);
    return {cs * p.x - sn * p.y, sn * p.x + cs * p.y};
}

engine::Vec2 BoardLayout::SquareCentre(match::SquareId square) const {
    if (match::IsTrackSquare(square)) return FromGrid(track_[square].x, track_[square].y);
    // Ids after the track run in groups of six per colour: kTrackSquares + 13 gives colour 2, slot
    // 1. An id outside these ranges would index past the tables.
    const int colour = (square - match::kTrackSquares) / 6;
    const int k = (square - match::kTrackSquares) % 6;
    engine::Vec2 cell = homes_[colour][k];
    if (k == 5) {
        // Towards the colour's own home column, into its triangle of the centre.
        const engine::Vec2 last = homes_[colour][4];
        cell = cell + (last - cell) * 0.62f;
    }
    return FromGrid(cell.x, cell.y);
}

engine::Vec2 BoardLayout::YardSpot(match::Colour colour, int pawnIndex) const {
    const engine::Vec2 spot = yards_[static_cast<int>(colour)][pawnIndex];
    return FromGrid(spot.x, spot.y);
}

}  // namespace ludo
