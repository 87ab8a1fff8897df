#include "game/match/notation/SavedMatch.h"

#include <charconv>
#include <nlohmann/json.hpp>

namespace ludo::match {

using nlohmann::json;

namespace {

struct Refused {
    std::string what;
};

[[noreturn]] void Refuse(std::string what) {
    throw Refused{std::move(what)};
}

const json& Field(const json& object, const char* name, const std::string& where) {
    if (!object.is_object() || !object.contains(name)) Refuse(where + name + ": missing");
    return object.at(name);
}

int Int(const json& object, const char* name, int lo, int hi, const std::string& where = {}) {
    const json& v = Field(object, name, where);
    if (!v.is_number_integer()) Refuse(where + name + ": not a whole number");
    const auto n = v.get<long long>();
    if (n < lo || n > hi)
        Refuse(where + name + ": " + std::to_string(n) + " is not in " + std::to_string(lo) + ".." +
               std::to_string(hi));
    return static_cast<int>(n);
}

bool Bool(const json& object, const char* name, const std::string& where) {
    const json& v = Field(object, name, where);
    if (!v.is_boolean()) Refuse(where + name + ": not true or false");
    return v.get<bool>();
}

std::string Text(const json& object, const char* name, const std::string& where) {
    const json& v = Field(object, name, where);
    if (!v.is_string()) Refuse(where + name + ": not a text");
    return v.get<std::string>();
}

const json& Array(const json& object, const char* name, std::size_t size,
                  const std::string& where = {}) {
    const json& v = Field(object, name, where);
    if (!v.is_array() || (size && v.size() != size))
        Refuse(where + name + ": not a list" + (size ? " of " + std::to_string(size) : ""));
    return v;
}

int Item(const json& v, int lo, int hi, const std::string& where) {
    if (!v.is_number_integer() || v.get<long long>() < lo || v.get<long long>() > hi)
        Refuse(where + ": not a whole number in " + std::to_string(lo) + ".." + std::to_string(hi));
    return static_cast<int>(v.get<long long>());
}

std::string Where(const char* list, std::size_t i) {
    return std::string(list) + "[" + std::to_string(i) + "]";
}

SavedMatch Read(const json& doc) {
    if (!doc.is_object()) Refuse("not a saved match");
    const int version = Int(doc, "version", 0, 1 << 30);
    if (version != SavedMatch::kVersion)
        Refuse("version " + std::to_string(version) + " is not " +
               std::to_string(SavedMatch::kVersion));
    SavedMatch s;
    Position& pos = s.position;
    pos.mode = static_cast<Mode>(Int(doc, "mode", 0, 2));
    pos.needToKillOpponentToEnterHome = pos.mode != Mode::Classic;
    s.boardTurn = Int(doc, "boardTurn", 0, kSeatCount - 1);
    pos.currentSeat = Int(doc, "turn", 0, kSeatCount - 1);
    s.next = static_cast<SavedMatch::Next>(Int(doc, "next", 0, 2));
    s.sixes = Int(doc, "sixes", 0, 2);
    s.botCounter = Int(doc, "botCounter", 0, 1 << 30);
    s.hardComputer = Bool(doc, "hardComputer", "");

    const json& seats = Array(doc, "seats", 0);
    if (seats.size() < 2 || seats.size() > kSeatCount) Refuse("seats: 2 to 4 seats");
    for (std::size_t i = 0; i < seats.size(); ++i) {
        const std::string w = Where("seats", i) + ".";
        const json& j = seats[i];
        SavedMatch::Seat seat;
        seat.seat = Int(j, "seat", 0, kSeatCount - 1, w);
        if (pos.seats[seat.seat].inPlay)
            Refuse(w + "seat: seat " + std::to_string(seat.seat) + " twice");
        seat.id = Text(j, "id", w);
        seat.name = Text(j, "name", w);
        if (seat.id.empty()) Refuse(w + "id: empty");
        seat.computer = Bool(j, "computer", w);
        seat.avatar = Int(j, "avatar", 0, 1 << 20, w);
        seat.frame = Int(j, "frame", 0, 1 << 20, w);
        seat.level = Int(j, "level", 0, 1 << 20, w);
        SeatState& st = pos.seats[seat.seat];
        st.inPlay = true;
        st.isComputer = seat.computer;
        st.colour = SeatColour(s.boardTurn, seat.seat);
        st.canEnterHome = Bool(j, "canEnterHome", w);
        st.finished = Bool(j, "finished", w);
        st.place = static_cast<std::uint8_t>(Int(j, "place", 0, kSeatCount, w));
        if (st.finished != (st.place != 0))
            Refuse(w + "place: a finished seat has a place, a playing one none");
        s.seats.push_back(std::move(seat));
    }
    if (!pos.seats[pos.currentSeat].inPlay || pos.seats[pos.currentSeat].finished)
        Refuse("turn: seat " + std::to_string(pos.currentSeat) + " does not play");

    const json& pawns = Array(doc, "pawns", pos.pawns.size());
    for (std::size_t i = 0; i < pawns.size(); ++i) {
        const std::string w = Where("pawns", i);
        const json& p = pawns[i];
        if (!p.is_array() || p.size() != 3) Refuse(w + ": not [path index, partner, main]");
        PawnState& ps = pos.pawns[i];
        ps.currentPosition = static_cast<std::int8_t>(Item(p[0], kYard, kHomeIndex, w));
        const int partner = Item(p[1], -1, static_cast<int>(pos.pawns.size()) - 1, w);
        ps.pawnInJoint = partner < 0 ? kNoPawn : static_cast<PawnId>(partner);
        ps.mainInJoint = Item(p[2], 0, 1, w) == 1;
        ps.isOnBoard = ps.currentPosition != kYard;
        if (ps.currentPosition != kYard && !pos.seats[SeatOf(static_cast<PawnId>(i))].inPlay)
            Refuse(w + ": a pawn of a seat not in play is out of its yard");
    }
    for (int seat = 0; seat < kSeatCount; ++seat) {
        int home = 0;
        for (int k = 0; k < kPawnsPerSeat; ++k)
            home += pos.pawns[MakePawn(seat, k)].currentPosition == kHomeIndex;
        pos.seats[seat].finishedPawns = static_cast<std::uint8_t>(home);
    }
    // The order of arrival on each shared square: "square": [pawn, ...], earliest first.
    const json& squares = Field(doc, "squares", "");
    if (!squares.is_object()) Refuse("squares: not an object");
    for (const auto& [key, list] : squares.items()) {
        int sq = -1;
        auto [ptr, ec] = std::from_chars(key.data(), key.data() + key.size(), sq);
        if (ec != std::errc() || ptr != key.data() + key.size() || sq < 0 || sq >= kSquareCount)
            Refuse("squares." + key + ": not a square");
        if (!list.is_array() || list.size() > SquarePawns::kCapacity)
            Refuse("squares." + key + ": not a list of pawns");
        for (const json& p : list)
            pos.squares[sq].AddPawn(static_cast<PawnId>(
                Item(p, 0, static_cast<int>(pos.pawns.size()) - 1, "squares." + key)));
    }
    for (std::size_t i = 0; i < pos.pawns.size(); ++i) {
        const auto p = static_cast<PawnId>(i);
        if (pos.pawns[i].currentPosition == kYard) continue;
        if (!pos.squares[pos.SquareOf(p)].Contains(p))
            Refuse(Where("pawns", i) + ": not on the square of its path index");
    }
    if (auto broken = CheckInvariants(pos)) Refuse("position: " + *broken);

    for (const json& v : Array(doc, "botDiceValues", 0))
        s.botDiceValues.push_back(Item(v, 1, 6, "botDiceValues"));
    for (const json& v : Array(doc, "botDelays", 0)) {
        if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 60)
            Refuse("botDelays: not a delay in seconds");
        s.botDelays.push_back(v.get<float>());
    }
    const json& random = Array(doc, "random", 4);
    for (std::size_t i = 0; i < 4; ++i) {
        if (!random[i].is_string()) Refuse(Where("random", i) + ": not a text");
        const std::string t = random[i].get<std::string>();
        auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), s.random[i], 16);
        if (t.empty() || ec != std::errc() || ptr != t.data() + t.size())
            Refuse(Where("random", i) + ": not a hexadecimal number");
    }
    return s;
}

}  // namespace

std::string WriteSavedMatch(const SavedMatch& s) {
    const Position& pos = s.position;
    json doc;
    doc["version"] = SavedMatch::kVersion;
    doc["mode"] = static_cast<int>(pos.mode);
    doc["boardTurn"] = s.boardTurn;
    doc["turn"] = pos.currentSeat;
    doc["next"] = static_cast<int>(s.next);
    doc["sixes"] = s.sixes;
    doc["botCounter"] = s.botCounter;
    doc["hardComputer"] = s.hardComputer;
    json seats = json::array();
    for (const SavedMatch::Seat& seat : s.seats) {
        const SeatState& st = pos.seats[seat.seat];
        seats.push_back({{"seat", seat.seat},
                         {"id", seat.id},
                         {"name", seat.name},
                         {"computer", seat.computer},
                         {"avatar", seat.avatar},
                         {"frame", seat.frame},
                         {"level", seat.level},
                         {"canEnterHome", st.canEnterHome},
                         {"finished", st.finished},
                         {"place", st.place}});
    }
    doc["seats"] = std::move(seats);
    json pawns = json::array();
    for (const PawnState& p : pos.pawns)
        pawns.push_back({p.currentPosition,
                         p.pawnInJoint == kNoPawn ? -1 : static_cast<int>(p.pawnInJoint),
                         p.mainInJoint ? 1 : 0});
    doc["pawns"] = std::move(pawns);
    json squares = json::object();
    for (int sq = 0; sq < kSquareCount; ++sq) {
        const SquarePawns& square = pos.squares[sq];
        if (square.count == 0) continue;
        json list = json::array();
        for (int k = 0; k < square.count; ++k) list.push_back(static_cast<int>(square.pawns[k]));
        squares[std::to_string(sq)] = std::move(list);
    }
    doc["squares"] = std::move(squares);
    doc["botDiceValues"] = s.botDiceValues;
    doc["botDelays"] = s.botDelays;
    json random = json::array();
    for (std::uint64_t v : s.random) {
        char buf[17];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, 16);
        random.push_back(std::string(buf, end));
    }
    doc["random"] = std::move(random);
    return doc.dump();
}

engine::StatusOr<SavedMatch> ReadSavedMatch(std::string_view text) {
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) return engine::Status::Corruption("saved match: not JSON");
    try {
        return Read(doc);
    } catch (const Refused& r) {
        return engine::Status::Corruption("saved match: " + r.what);
    }
}

}  // namespace ludo::match
