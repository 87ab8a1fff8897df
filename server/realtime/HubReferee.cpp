// The room service follows each match of a room with server dice with the rules core
// (MatchReferee): a roll is drawn only for the seat in turn when its roll is due, and a move,
// turn end or finish the rules do not allow now is dropped before it is relayed, so the others
// never see it and it never enters what a resume replays. Where the room cannot know the
// match's set-up, events pass as before: an honest device is never refused on a guess.
#include <spdlog/spdlog.h>

#include "game/match/Bots.h"
#include "server/core/Log.h"
#include "server/realtime/HubState.h"

namespace ludo::server {

namespace {
constexpr int kBeginPrivateGameCode = 171;
constexpr int kStartWithBotsCode = 173;
constexpr int kStartGameCode = 174;

std::string TextProperty(const Json& props, const char* key) {
    const auto it = props.find(key);
    return it != props.end() && it->is_string() ? it->get<std::string>() : std::string();
}
}  // namespace

bool Hub::RefereeRefuses(Peer& peer, int code, const EventContent& content, const Json& msg) {
    Room& room = *peer.room;
    if (!room.referee || content.type != EventContent::kText) return false;
    auto refusal = room.referee->Event(code, content.text, peer.userId);
    if (!refusal) return false;
    ++metrics_.eventsIllegal;
    spdlog::warn("illegal match event dropped user={} room={} code={} content={} why={}", peer.userId, room.name,
                 code, LogValue(std::string(content.text)), LogValue(refusal->message));
    SendError(peer.conn, msg, refusal->code, refusal->message);
    return true;
}

bool Hub::RefereeRefusesRoll(Peer& peer, Room& room, const std::string& seat, const Json& msg) {
    if (!room.referee) return false;
    auto refusal = room.referee->MayRoll(seat);
    if (!refusal) return false;
    ++metrics_.eventsIllegal;
    spdlog::warn("roll refused user={} room={} seat={} why={}", peer.userId, room.name, seat,
                 LogValue(refusal->message));
    SendError(peer.conn, msg, refusal->code, refusal->message);
    return true;
}

void Hub::RefereeRolled(Room& room, int value) {
    if (room.referee) room.referee->Rolled(value);
}

void Hub::RefereeMemberLeft(Room& room, const std::string& userId) {
    if (room.referee) room.referee->Left(userId);
}

void Hub::RefereeAfterEvent(Room& room, int code) {
    if (!room.dice) return;
    if (code == kStartWithBotsCode) {
        // Numbered as every device numbers it: the seats taken (members and computers) plus one.
        room.computers.push_back(match::BotId(static_cast<int>(room.members.size() + room.computers.size()) + 1));
        return;
    }
    if (code != kBeginPrivateGameCode && code != kStartGameCode) return;
    if (room.referee && !room.referee->over()) {
        // Devices start nothing new while their match runs; neither does the room.
        spdlog::info("start event during a followed match ignored room={} code={}", room.name, code);
        return;
    }
    // A rematch (StartGame after a match, from the results window) seats the last match's table
    // again; any other start seats the members and the computers added.
    RefereeSetup setup;
    if (code == kStartGameCode && !room.lastTable.empty()) {
        setup.players = room.lastTable;
    } else {
        for (const auto& m : room.members) setup.players.push_back(m.peer->userId);
        setup.players.insert(setup.players.end(), room.computers.begin(), room.computers.end());
    }
    for (const auto& id : setup.players) {
        const bool here = std::any_of(room.members.begin(), room.members.end(),
                                      [&](const Room::Member& m) { return m.peer->userId == id; });
        if (!here && !match::IsBotId(id)) setup.gone.push_back(id);
    }
    room.lastTable = setup.players;
    room.referee.reset();
    // The first mover and the rule set are the room's properties, read the same way by every device.
    setup.firstMover = TextProperty(room.props, "fp");
    if (setup.firstMover.empty()) setup.firstMover = TextProperty(room.props, "host");
    const auto mode = ModeOfRoomKind(TextProperty(room.props, "m"));
    std::string why;
    if (!mode) why = "the room names no rule set";
    else if (setup.firstMover.empty()) why = "the room names no first mover";
    if (why.empty()) {
        setup.mode = *mode;
        room.referee = MatchReferee::Start(setup, &why);
    }
    if (!room.referee) {
        spdlog::warn("match not followed room={} why={}: its events pass unchecked", room.name, LogValue(why));
        return;
    }
    spdlog::info("match followed room={} mode={} players={} first={}", room.name, match::ModeName(*mode),
                 setup.players.size(), setup.firstMover);
}

}  // namespace ludo::server
