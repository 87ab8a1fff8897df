#include "game/match/notation/PositionFile.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "game/match/Bots.h"
#include "game/match/PawnRules.h"
#include "game/match/TurnRules.h"

namespace ludo::match {

namespace {

using nlohmann::json;

// Reading state: the first problem found, with the path of the field at fault.
struct Reader {
    std::string error;

    // Returns false so that a reading step can report a problem and stop in one statement. A later
    // problem does not replace the first.
    bool Fail(const std::string& field, const std::string& why) {
        if (error.empty()) error = field + ": " + why;
        return false;
    }

    // An optional field that is absent succeeds and leaves `out` untouched, so the caller's
    // starting value serves as the default. Both bounds are allowed values.
    bool Int(const json& obj, const char* key, const std::string& field, int lo, int hi, int& out,
             bool required) {
        const auto it = obj.find(key);
        if (it == obj.end()) return required ? Fail(field, "is missing") : true;
        if (!it->is_number_integer()) return Fail(field, "must be a whole number");
        const auto v = it->get<long long>();
        if (v < lo || v > hi)
            return Fail(field, std::to_string(v) + " is outside " + std::to_string(lo) + ".." +
                                   std::to_string(hi));
        out = static_cast<int>(v);
        return true;
    }

    // An absent field counts as success and keeps the value already in `out`.
    bool Bool(const json& obj, const char* key, const std::string& field, bool& out) {
        const auto it = obj.find(key);
        if (it == obj.end()) return true;
        if (!it->is_boolean()) return Fail(field, "must be true or false");
        out = it->get<bool>();
        return true;
    }
};

std::optional<PawnId> ParsePawnRef(const json& v) {
    if (!v.is_string()) return std::nullopt;
    const std::string s = v.get<std::string>();
    // Accepts exactly three characters, seat and pawn each from 0 to 3: "2:1" becomes 2 * 4 + 1 =
    // 9.
    if (s.size() != 3 || s[1] != ':' || s[0] < '0' || s[0] > '3' || s[2] < '0' || s[2] > '3')
        return std::nullopt;
    return MakePawn(s[0] - '0', s[2] - '0');
}

// Fills the seats in play and their pawns' path indices, but not the lists on the squares, which
// PlacePawns builds later. The mode must already be set, since it decides how many pawns finish a
// seat.
bool ReadSeats(Reader& r, const json& seats, PositionFile& file) {
    Position& pos = file.position;
    if (!seats.is_array() || seats.size() < 2 || seats.size() > 4)
        return r.Fail("seats", "must be a list of 2 to 4 seats");
    for (std::size_t k = 0; k < seats.size(); ++k) {
        const json& s = seats[k];
        const std::string at = "seats[" + std::to_string(k) + "]";
        if (!s.is_object()) return r.Fail(at, "must be an object");
        int seat = 0;
        if (!r.Int(s, "seat", at + ".seat", 0, 3, seat, true)) return false;
        SeatState& st = pos.seats[seat];
        // The flag set just below doubles as the record of seats already read. Seats may come in
        // any order, so the list position k and the seat number can differ.
        if (st.inPlay) return r.Fail(at + ".seat", "seat " + std::to_string(seat) + " is listed twice");
        st.inPlay = true;
        if (const auto id = s.find("id"); id != s.end()) {
            if (!id->is_string() || id->get<std::string>().empty())
                return r.Fail(at + ".id", "must be a non-empty text");
            file.ids[seat] = id->get<std::string>();
        } else {
            file.ids[seat] = seat == 0 ? "Player_1" : BotId(seat);
        }
        // The id gives the default, and an explicit "computer" field overrides it. This order
        // matters because Bool leaves the value alone when the field is absent.
        st.isComputer = IsBotId(file.ids[seat]);
        if (!r.Bool(s, "computer", at + ".computer", st.isComputer)) return false;
        if (!r.Bool(s, "canEnterHome", at + ".canEnterHome", st.canEnterHome)) return false;

        const auto pawns = s.find("pawns");
        if (pawns == s.end()) return r.Fail(at + ".pawns", "is missing");
        if (!pawns->is_array() || pawns->size() != kPawnsPerSeat)
            return r.Fail(at + ".pawns", "must list the path index of each of the 4 pawns");
        for (int i = 0; i < kPawnsPerSeat; ++i) {
            const std::string field = at + ".pawns[" + std::to_string(i) + "]";
            const json& v = (*pawns)[static_cast<std::size_t>(i)];
            if (!v.is_number_integer()) return r.Fail(field, "must be a whole number");
            const auto index = v.get<long long>();
            // Checked at full width before the cast, since the pawn stores its index in one signed
            // byte.
            if (index < kYard || index > kHomeIndex)
                return r.Fail(field, std::to_string(index) + " is beyond its path (-1 for the yard, 0 to 56)");
            PawnState& pawn = pos.Pawn(MakePawn(seat, i));
            pawn.currentPosition = static_cast<std::int8_t>(index);
            pawn.isOnBoard = index != kYard;
            // The count of finished pawns is derived from the indices and is not a field of its
            // own in the file.
            if (index == kHomeIndex) ++st.finishedPawns;
        }
        // With pawns at 56, 56, 3 and -1 a Quick seat has its two pawns home and is finished,
        // while in the other modes it needs all four.
        if (st.finishedPawns >= pos.PawnsToFinish()) st.finished = true;
    }
    return true;
}

// Links pawns into blocks once every seat has been read. It needs the path indices to compare the
// halves and the seat colours to find their square.
bool ReadBlocks(Reader& r, const json& seats, Position& pos) {
    for (std::size_t k = 0; k < seats.size(); ++k) {
        const json& s = seats[k];
        const auto blocks = s.find("blocks");
        if (blocks == s.end()) continue;
        const std::string at = "seats[" + std::to_string(k) + "].blocks";
        // Can be read without a test, because ReadSeats has already accepted this field for each
        // seat in the list.
        const int seat = s["seat"].get<int>();
        if (!blocks->is_array()) return r.Fail(at, "must be a list of [partner, main] pawn pairs");
        for (std::size_t b = 0; b < blocks->size(); ++b) {
            const json& pair = (*blocks)[b];
            const std::string field = at + "[" + std::to_string(b) + "]";
            if (pos.mode != Mode::Master) return r.Fail(field, "blocks exist only in master mode");
            if (!pair.is_array() || pair.size() != 2 || !pair[0].is_number_integer() ||
                !pair[1].is_number_integer())
                return r.Fail(field, "must be a pair [partner, main] of pawn indices");
            const int a = pair[0].get<int>(), m = pair[1].get<int>();
            if (a < 0 || a > 3 || m < 0 || m > 3 || a == m)
                return r.Fail(field, "must name two different pawns 0 to 3");
            const PawnId pa = MakePawn(seat, a), pm = MakePawn(seat, m);
            // Also catches a pair that is listed twice, since its pawns are linked by then.
            if (pos.InBlock(pa) || pos.InBlock(pm)) return r.Fail(field, "a pawn is in two blocks");
            const int where = pos.Pawn(pa).currentPosition;
            // The yard has to be ruled out here, before SquareOf is called below: that lookup is
            // only for pawns on the board. Equal indices are enough to prove one square, because
            // both pawns follow the same seat's path.
            if (where == kYard || where != pos.Pawn(pm).currentPosition)
                return r.Fail(field, "the two pawns must stand on one square of the board");
            if (IsSafeSquare(pos.SquareOf(pa))) return r.Fail(field, "blocks never stand on a safe square");
            // Links both directions and marks only the second pawn of the pair as main, as
            // CheckInvariants demands. For [0, 2], pawn 2 is the main one.
            pos.Pawn(pa).pawnInJoint = pm;
            pos.Pawn(pm).pawnInJoint = pa;
            pos.Pawn(pm).mainInJoint = true;
        }
    }
    return true;
}

// Builds the square lists from the path indices. The optional "arrivals" lists settle the order on
// shared squares, where the first pawn matters for passing. Pawns they leave out are added
// afterwards: if "2:1" and "0:3" are listed for a square where 1:0 also stands, 1:0 comes third.
bool PlacePawns(Reader& r, const json& root, Position& pos) {
    std::array<bool, kSeatCount * kPawnsPerSeat> placed{};
    if (const auto arrivals = root.find("arrivals"); arrivals != root.end()) {
        if (!arrivals->is_array()) return r.Fail("arrivals", "must be a list of lists of \"seat:pawn\"");
        for (std::size_t k = 0; k < arrivals->size(); ++k) {
            const json& order = (*arrivals)[k];
            const std::string at = "arrivals[" + std::to_string(k) + "]";
            if (!order.is_array() || order.empty()) return r.Fail(at, "must be a non-empty list");
            std::optional<SquareId> square;
            for (std::size_t i = 0; i < order.size(); ++i) {
                const std::string field = at + "[" + std::to_string(i) + "]";
                const auto p = ParsePawnRef(order[i]);
                if (!p) return r.Fail(field, "must be \"seat:pawn\", e.g. \"2:1\"");
                if (!pos.seats[SeatOf(*p)].inPlay) return r.Fail(field, "names a seat not in play");
                if (pos.Pawn(*p).currentPosition == kYard) return r.Fail(field, "names a pawn in its yard");
                // The record covers all the lists together, so a pawn cannot appear in two of them
                // either. A second entry would put it on its square twice.
                if (placed[*p]) return r.Fail(field, "names a pawn twice");
                const SquareId sq = pos.SquareOf(*p);
                // The first pawn of a list fixes the square for the rest. Squares are compared,
                // not path indices, because pawns of different seats reach the same square at
                // different indices.
                if (square && *square != sq) return r.Fail(field, "is not on the same square as the pawns before it");
                square = sq;
                pos.squares[sq].AddPawn(*p);
                placed[*p] = true;
            }
        }
    }
    // Everyone else arrives in seat, then pawn order.
    for (PawnId p = 0; p < kSeatCount * kPawnsPerSeat; ++p)
        if (!placed[p] && pos.Pawn(p).currentPosition != kYard) pos.squares[pos.SquareOf(p)].AddPawn(p);
    return true;
}

}  // namespace

engine::StatusOr<PositionFile> ParsePosition(std::string_view text) {
    Reader r;
    const json root = json::parse(text, nullptr, /*allow_exceptions=*/false);
    PositionFile file;
    Position& pos = file.position;
    const auto done = [&r] { return engine::Status::InvalidArgument(r.error); };
    if (root.is_discarded()) {
        r.Fail("file", "is not valid JSON");
        return done();
    }
    if (!root.is_object()) {
        r.Fail("file", "must hold one JSON object");
        return done();
    }

    const auto mode = root.find("mode");
    if (mode == root.end()) {
        r.Fail("mode", "is missing");
        return done();
    }
    const std::string m = mode->is_string() ? mode->get<std::string>() : "";
    if (m == "classic") pos.mode = Mode::Classic;
    else if (m == "quick") pos.mode = Mode::Quick;
    else if (m == "master") pos.mode = Mode::Master;
    else {
        r.Fail("mode", "must be \"classic\", \"quick\" or \"master\"");
        return done();
    }
    pos.needToKillOpponentToEnterHome = pos.mode != Mode::Classic;

    int boardTurn = 0;
    if (!r.Int(root, "boardTurn", "boardTurn", 0, 3, boardTurn, false)) return done();
    for (int s = 0; s < kSeatCount; ++s) pos.seats[s].colour = SeatColour(boardTurn, s);

    const auto seats = root.find("seats");
    if (seats == root.end()) {
        r.Fail("seats", "is missing");
        return done();
    }
    if (!ReadSeats(r, *seats, file) || !ReadBlocks(r, *seats, pos) || !PlacePawns(r, root, pos))
        return done();

    if (!r.Int(root, "turn", "turn", 0, 3, pos.currentSeat, true)) return done();
    if (!pos.seats[pos.currentSeat].inPlay) {
        r.Fail("turn", "seat " + std::to_string(pos.currentSeat) + " is not in play");
        return done();
    }
    if (pos.seats[pos.currentSeat].finished) {
        r.Fail("turn", "seat " + std::to_string(pos.currentSeat) + " has already finished");
        return done();
    }
    if (!r.Int(root, "sixes", "sixes", 0, 2, file.turn.SixStepsCount, false)) return done();

    if (auto broken = CheckInvariants(pos)) {
        r.Fail("position", *broken);
        return done();
    }
    return file;
}

engine::StatusOr<PositionFile> ReadPositionFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) return engine::Status::NotFound(path + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    auto file = ParsePosition(text.str());
    if (!file.ok()) return file.status().WithContext(path);
    return file;
}

std::string PawnName(const Position& pos, PawnId p) {
    return std::to_string(SeatOf(p)) + ":" + std::to_string(IndexOf(p)) + " (" +
           ColourName(pos.ColourOf(p)) + ")";
}

namespace {

// Yard and home are answered first, so that SquareOf is asked only about pawns out of the yard.
// Other pawns show their path index, followed by the track square or the home column.
std::string Where(const Position& pos, PawnId p) {
    const int at = pos.Pawn(p).currentPosition;
    if (at == kYard) return "yard";
    if (at == kHomeIndex) return "home";
    const SquareId sq = pos.SquareOf(p);
    std::string s = std::to_string(at);
    s += IsTrackSquare(sq) ? " (track " + std::to_string(sq) + (IsSafeSquare(sq) ? ", safe)" : ")")
                           : " (home column)";
    return s;
}

}  // namespace

std::string DescribePosition(const Position& pos, const std::array<std::string, kSeatCount>& ids) {
    std::ostringstream out;
    for (int s = 0; s < kSeatCount; ++s) {
        const SeatState& seat = pos.seats[s];
        if (!seat.inPlay) continue;
        out << "  seat " << s << " " << ids[s] << " (" << ColourName(seat.colour)
            << (seat.isComputer ? ", computer" : "") << ")" << (s == pos.currentSeat ? " in turn" : "")
            << (seat.finished ? " finished" : "") << ": ";
        for (int i = 0; i < kPawnsPerSeat; ++i) {
            const PawnId p = MakePawn(s, i);
            out << (i ? ", " : "") << i << "@" << Where(pos, p);
            if (pos.InBlock(p)) out << (pos.Pawn(p).mainInJoint ? " [block main]" : " [block]");
        }
        // The answer is also yes when the rules ask for no capture, whatever the seat's own flag
        // says.
        out << "; home " << int(seat.finishedPawns) << "; may enter home column: "
            << (seat.canEnterHome || !pos.needToKillOpponentToEnterHome ? "yes" : "no") << "\n";
    }
    for (int sq = 0; sq < kSquareCount; ++sq) {
        const SquarePawns& list = pos.squares[sq];
        // Order matters only where pawns share a square, so squares with fewer than two are left
        // out, as are the home squares.
        if (list.count < 2 || IsHomeSquare(static_cast<SquareId>(sq))) continue;
        out << "  " << (IsTrackSquare(static_cast<SquareId>(sq)) ? "track " : "square ") << sq
            << " holds, in order of arrival:";
        for (int i = 0; i < list.count; ++i) out << " " << PawnName(pos, list.pawns[i]);
        out << "\n";
    }
    return out.str();
}

std::string AnalysePosition(const PositionFile& file, int roll) {
    // Copies, because the check writes to the turn and the move changes both; the caller can
    // analyse the same file again with another roll.
    Position pos = file.position;
    TurnState turn = file.turn;
    std::ostringstream out;
    const int seat = pos.currentSeat;
    out << "Position (" << ModeName(pos.mode) << ")\n" << DescribePosition(pos, file.ids);
    out << "\nSeat " << seat << " (" << file.ids[seat] << ") rolls " << roll << " after "
        << turn.SixStepsCount << " six(es) this turn\n";

    // BeginTurn is not called, since it would wipe out the number of sixes read from the file.
    BeginRoll(turn);
    const HighlightDecision d = HighlightPawnsToMove(pos, turn, roll);
    out << "  pawn  at                      movable  score\n";
    for (int i = 0; i < kPawnsPerSeat; ++i) {
        const PawnId p = MakePawn(seat, i);
        const bool movable = d.movable & (1u << i);
        std::string at = Where(pos, p);
        // Pads to 23 characters to line up the columns; a longer text is kept whole.
        at.resize(std::max<std::size_t>(at.size(), 23), ' ');
        out << "  " << i << "     " << at << " " << (movable ? "yes      " : "no       ");
        // Scores have a meaning only for pawns that may move, and they must be taken before the
        // move below changes the position.
        if (movable) out << GetMoveScore(pos, p, roll);
        out << "\n";
    }
    out << "\nDecision: " << HighlightOutcomeName(d.outcome);
    PawnId mover = d.pawn;
    if (d.outcome == HighlightOutcome::WaitForTap) {
        // The decision names no pawn when a person has to choose, so the report follows the
        // automatic move instead. At least two pawns may move in this case, so one is found.
        mover = AutoMovePawn(pos, turn);
        out << "; if the clock runs out, the automatic move takes pawn " << IndexOf(mover);
    } else if (mover != kNoPawn) {
        out << ": pawn " << IndexOf(mover) << (d.withDelay ? ", after a thinking delay" : "");
    }
    out << "\n";
    // Reached when no pawn may move and after a third six. With a roll of 6, both cases lose the
    // extra roll.
    if (mover == kNoPawn) {
        out << "The turn ends one second later" << (roll == 6 ? "; the six's extra roll is lost" : "")
            << ".\n";
        return out.str();
    }

    MoveStart start;
    // Relies on HighlightPawnsToMove having stored the roll in turn.Steps. `start` receives the
    // travel details for the report, where the squares of a block move are half the roll: a 6 is
    // shown as 3.
    const MoveEnd end = MakeWholeMove(pos, turn, mover, /*decidesHere=*/true, &start);
    out << "\nMove: " << PawnName(pos, mover)
        << (start.partner != kNoPawn ? " with its block partner " + PawnName(pos, start.partner) : "")
        << (start.fromYard ? " leaves the yard for its start square"
                           : " from " + std::to_string(start.from) + " to " + std::to_string(start.to) +
                                 " (" + std::to_string(start.squares) + " square(s))")
        << "\n";
    // Captures made by the block partner are folded into this result, so one list covers the whole
    // move.
    for (int i = 0; i < end.capturedCount; ++i)
        out << "  captures " << PawnName(pos, end.captured[i]) << ", back to its yard\n";
    if (end.blockFormedWith != kNoPawn) out << "  forms a block with " << PawnName(pos, end.blockFormedWith) << "\n";
    if (end.blockDissolved) out << "  the block dissolves on the safe square\n";
    if (end.arrivedHome) out << "  arrives home (" << end.countedHome << " pawn(s) counted)\n";
    out << "  next: " << ContinuationName(end.next) << "\n";
    // `pos` has been changed by the move, so this shows the new position, while the description at
    // the top showed the old one.
    out << "\nPosition after the move\n" << DescribePosition(pos, file.ids);
    return out.str();
}

}  // namespace ludo::match
