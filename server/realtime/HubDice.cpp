// The room service's dice (docs/fair-dice.md): rooms made with "server_dice" draw every roll
// here, from a seed committed by its hash and the members' contributions, and reveal the seed
// once the match is over. The room events themselves keep their form.
#include <spdlog/spdlog.h>

#include "game/match/Bots.h"
#include "server/auth/Crypto.h"
#include "server/realtime/HubState.h"
#include "server/realtime/RoomDice.h"

namespace ludo::server {

namespace {
constexpr int kDiceRollCode = 50;
constexpr int kBeginPrivateGameCode = 171;
constexpr int kStartGameCode = 174;
}  // namespace

bool Hub::DiceRefuses(Peer& peer, int code, const Json& msg) {
    Room& room = *peer.room;
    if (!room.dice || code != kDiceRollCode) return false;
    // The server draws every roll of such a room: a device announcing its own is a modified
    // client, and the others never see it.
    ++metrics_.eventsForged;
    spdlog::warn("own roll dropped user={} room={}", peer.userId, room.name);
    SendError(peer.conn, msg, "server_rolls", "the server draws the rolls of this room: send {\"t\": \"roll\"}");
    return true;
}

void Hub::DiceAfterEvent(Room& room, int code) {
    // A rematch starts in the same room: its dice get a fresh seed once the last one is known.
    if (!room.dice || !room.dice->revealed() || (code != kBeginPrivateGameCode && code != kStartGameCode)) return;
    room.dice->NextMatch(match::fair::NewSecret());
    for (const auto& m : room.members) room.dice->NoteMember(m.peer->userId);
    Broadcast(room, room.dice->CommitFrame(), 0);
}

Hub::Room* Hub::DiceRoom(Peer& peer, const Json& msg) {
    if (!peer.room) {
        SendError(peer.conn, msg, "not_in_room", "not in a room");
        return nullptr;
    }
    if (!peer.room->dice) {
        SendError(peer.conn, msg, "no_server_dice", "this room's devices roll their own dice");
        return nullptr;
    }
    return peer.room;
}

void Hub::DiceContribute(Peer& peer, const Json& msg) {
    Room* room = DiceRoom(peer, msg);
    if (!room) return;
    auto value = GetString(msg, "value", match::fair::kSecretHexDigits);
    if (!value.ok()) return SendError(peer.conn, msg, "invalid_field", "value is 64 hexadecimal digits");
    if (auto problem = room->dice->Contribute(peer.userId, *value)) {
        spdlog::warn("dice contribution refused user={} room={} code={}", peer.userId, room->name, *problem);
        if (*problem == "late_contribution")
            return SendError(peer.conn, msg, *problem, "contributions are taken before the first roll only");
        if (*problem == "already_contributed")
            return SendError(peer.conn, msg, *problem, "this member's contribution was taken already");
        return SendError(peer.conn, msg, *problem, "value is 64 hexadecimal digits");
    }
    Broadcast(*room, room->dice->ContributionFrame({peer.userId, *value}), 0);
}

void Hub::DiceRoll(Peer& peer, const Json& msg) {
    Room* room = DiceRoom(peer, msg);
    if (!room) return;
    auto seat = GetOptString(msg, "seat", 64, peer.userId);
    if (!seat.ok()) return SendError(peer.conn, msg, "invalid_field", "seat is a player id");
    // A member rolls for itself; the computer seats' rolls are asked for by the master client.
    const bool computer = match::IsBotId(*seat);
    if (*seat != peer.userId && !(computer && room->master == peer.actor)) {
        ++metrics_.eventsForged;
        spdlog::warn("roll for another seat refused user={} room={} seat={}", peer.userId, room->name, *seat);
        return SendError(peer.conn, msg, "forged_sender", "a member rolls for its own seat only");
    }
    // Drawn only for the seat in turn when its roll is due: a refused asker may ask again.
    if (RefereeRefusesRoll(peer, *room, *seat, msg)) return;
    const auto value = room->dice->Draw(*seat);
    if (!value) return SendError(peer.conn, msg, "dice_revealed", "this match's seed is revealed: it rolls no more");
    // The roll event as a device used to raise it, sent to every member, the asker too.
    const std::string content = std::to_string(*value) + ";" + *seat;
    EventContent text;
    text.type = EventContent::kText;
    text.text = content;
    const std::int64_t rs = ++room->rs;
    metrics_.eventsRelayed +=
        Deliver(*room, rs, std::make_shared<const std::string>(EventFrameText(peer.actor, kDiceRollCode, text, rs)), 0);
    RefereeRolled(*room, *value);
}

void Hub::DiceReveal(Peer& peer, const Json& msg) {
    Room* room = DiceRoom(peer, msg);
    if (!room) return;
    if (room->dice->revealed()) return SendTo(peer.conn, room->dice->RevealFrame());
    std::vector<std::string> present;
    for (const auto& m : room->members) present.push_back(m.peer->userId);
    if (room->dice->AskReveal(peer.userId, present)) RevealDice(*room);
}

void Hub::DiceMemberLeft(Room& room, const std::string& userId) {
    if (!room.dice || room.dice->revealed()) return;
    room.dice->NoteMember(userId);
    // The members still there may all have asked already: the one who left held it back.
    std::vector<std::string> present;
    for (const auto& m : room.members) present.push_back(m.peer->userId);
    if (present.empty()) {
        room.dice->Reveal();
        store_.KeepDiceRecord(room.dice->Record());
        return;
    }
    if (room.dice->AskReveal(userId, present)) RevealDice(room);
}

void Hub::RevealDice(Room& room) {
    spdlog::info("dice revealed room={} match={} rolls={}", room.name, room.dice->match(), room.dice->rolls());
    Broadcast(room, room.dice->RevealFrame(), 0);
    store_.KeepDiceRecord(room.dice->Record());
}

}  // namespace ludo::server
