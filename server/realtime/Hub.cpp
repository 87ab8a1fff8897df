/*
 * Runs the realtime room service over JSON frames. A connection says hello to get a Peer, which
 * can then wait in the lobby, create, find and join rooms, and raise events. Received relays a
 * plain event at once, or parses the text and lets Handle pick a method by the field "t". A Peer
 * can outlive its socket: the connection record, byResumeToken_ and the room's member list share
 * it, so an unclean close can pause the seat and a later hello can resume it. Room notices and
 * events end in Deliver, which sends them and keeps them in the room's history for such resumes.
 */
#include "server/realtime/Hub.h"

#include <algorithm>
#include <cassert>
#include <chrono>

#include <spdlog/spdlog.h>

#include "server/auth/Crypto.h"
#include "server/auth/SignedToken.h"
#include "server/realtime/RoomEvents.h"

namespace ludo::server {

namespace {

constexpr int kMaxPlayersCap = 16;
// Also bounds the length of lobby_props and the number of properties a join_random may ask for.
constexpr std::size_t kMaxProps = 16;
constexpr std::size_t kMaxPropValueBytes = 2048;
// The longer limit applies while a member is paused, since that member may come back and ask for
// all it missed; see TrimHistory.
constexpr std::size_t kHistoryWhilePaused = 8192;
constexpr std::size_t kHistoryNormal = 1024;

// Monotonic time, used to age history entries, so a change of the system clock neither drops them
// early nor keeps them too long.
std::int64_t SteadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Space, control characters and DEL are refused. Bytes of 0x80 and up fail as well, whether char
// is signed (they are negative) or unsigned (they are above 0x7f), so a name is plain ASCII.
bool ValidRoomName(const std::string& s) {
    if (s.empty() || s.size() > 64) return false;
    return std::all_of(s.begin(), s.end(), [](char c) { return c > 0x20 && c < 0x7f; });
}

}  // namespace

// One signed-in client session. It is held by its connection's record, by byResumeToken_ and,
// inside a room, by its Member entry, so it stays alive while a paused seat has no socket.
struct Hub::Peer {
    std::string userId;
    std::string version;
    std::string resumeToken;
    // 0 means an unclean close gives up the seat at once instead of pausing it.
    int backgroundTimeout = 0;  // seconds
    // Null while the seat is paused; it must be checked before a send that can reach paused
    // members.
    RealtimeConnection* conn = nullptr;
    // Not owned: rooms_ owns the room. Leave sets it to null and actor to 0 before an emptied room
    // is erased.
    Room* room = nullptr;
    int actor = 0;
    bool inLobby = false;
    // Exists while the seat is paused; a resume or a leave cancels and drops it.
    std::unique_ptr<boost::asio::steady_timer> pauseTimer;
};

struct RealtimeConnState {
    std::shared_ptr<Hub::Peer> peer;  // set by a successful hello
    TokenBucket bucket;
    // Clock time of the last rate_limited answer; RateLimited uses it to space those answers.
    std::int64_t lastRateErrorMs = 0;
    // Ids of push messages sent on this connection and not yet acknowledged. They keep a message
    // from going out twice when FetchPending and DeliverPush both bring it.
    std::unordered_set<std::int64_t> pushSent;
};

struct Hub::Room {
    std::string name, version;
    int maxPlayers = 4;
    bool open = true, visible = true, publishUserIds = true;
    Json props = Json::object();
    std::vector<std::string> lobbyProps;
    // Only counts up, so an actor number is not used again in the same room and appending a new
    // member keeps the list in actor order.
    int nextActor = 1;
    // Actor number of the master, 0 until the first member joins.
    int master = 0;
    struct Member {
        int actor;
        std::shared_ptr<Peer> peer;
        bool active;
    };
    std::vector<Member> members;  // in actor order
    // Sequence number of the room's latest frame. Broadcast and Relay raise it by one before they
    // send.
    std::int64_t rs = 0;
    std::deque<HistoryEntry> history;
    // Creation number across all rooms; JoinRandom prefers the lowest.
    std::uint64_t order = 0;

    Member* Find(int actor) {
        for (auto& m : members) {
            if (m.actor == actor) return &m;
        }
        return nullptr;
    }
    bool AnyInactive() const {
        return std::any_of(members.begin(), members.end(), [](const Member& m) { return !m.active; });
    }
};

Hub::Hub(boost::asio::io_context& io, const ServerConfig& config, Metrics& metrics, const Clock& clock,
         std::string tokenKey, PushStore& pushStore)
    : io_(io),
      config_(config),
      metrics_(metrics),
      clock_(clock),
      tokenKey_(std::move(tokenKey)),
      pushStore_(pushStore),
      lobbyTimer_(io) {}

Hub::~Hub() = default;

// Must run before the first Received for this connection. hubState points into a record owned by
// conns_; the record sits behind a unique_ptr, so its address holds when the map grows.
void Hub::Opened(RealtimeConnection* conn) {
    auto cs = std::make_unique<ConnState>();
    cs->bucket = TokenBucket(config_.wsRatePerConnection, config_.wsBurstPerConnection);
    conn->hubState = cs.get();
    conns_[conn] = std::move(cs);
}

void Hub::SendTo(RealtimeConnection* conn, const Json& frame) {
    conn->Send(std::make_shared<const std::string>(frame.dump()));
}

// Copies the request's "rid" into the answer so that the client can match the two. An id that is
// neither an integer nor a string is left out rather than refused.
void Hub::Reply(RealtimeConnection* conn, const Json& msg, Json frame) {
    if (auto rid = msg.find("rid"); rid != msg.end() && (rid->is_number_integer() || rid->is_string())) frame["rid"] = *rid;
    SendTo(conn, frame);
}

// Adds the request's type as "in" when it has one. A message without a usable "t" still gets its
// error, just without that field.
void Hub::SendError(RealtimeConnection* conn, const Json& msg, const std::string& code, const std::string& message) {
    Json frame = {{"t", "error"}, {"code", code}, {"message", message}};
    if (msg.is_object() && msg.contains("t") && msg["t"].is_string()) frame["in"] = msg["t"];
    Reply(conn, msg, std::move(frame));
}

void Hub::Received(RealtimeConnection* conn, std::string_view text) {
    // Detach clears hubState, so frames that still arrive from a replaced socket are ignored.
    if (!conn->hubState) return;
    ConnState& cs = *conn->hubState;
    ++metrics_.wsMessages;
    const auto now = clock_.NowMs();
    // Most traffic is room events in their everyday form: those are relayed without building
    // a document. Whatever needs an answer other than the relay takes the general way below.
    PlainEvent plain;
    if (cs.peer && ScanPlainEvent(text, plain)) {
        // The token is taken before the relay is tried, so an event that falls through to the
        // general way below is charged once. No document exists yet, hence the minimal message
        // passed on, which gives the error its "in" but no "rid".
        if (!cs.bucket.Take(now)) return RateLimited(conn, cs, Json{{"t", "event"}}, now);
        if (RelayPlainEvent(*cs.peer, plain)) return;
        Json msg = Json::parse(text, nullptr, false);
        assert(msg.is_object());
        return Handle(conn, cs, msg);
    }
    Json msg = Json::parse(text, nullptr, false);
    if (msg.is_discarded() || !msg.is_object()) {
        // A frame that is not a JSON object is a broken or hostile client: only it goes.
        ++metrics_.wsBadFrames;
        SendError(conn, Json::object(), "malformed_json", "every message must be a JSON object");
        conn->Close(1007, "malformed JSON");
        return;
    }
    if (!cs.bucket.Take(now)) return RateLimited(conn, cs, msg, now);
    Handle(conn, cs, msg);
}

// Every dropped message is counted, but the client is told at most once a second. With the last
// error at 5000 ms, a drop at 5900 is silent and one at 6000 is answered.
void Hub::RateLimited(RealtimeConnection* conn, ConnState& cs, const Json& msg, std::int64_t now) {
    ++metrics_.rateLimited;
    if (now - cs.lastRateErrorMs >= 1000) {
        cs.lastRateErrorMs = now;
        SendError(conn, msg, "rate_limited", "too many messages; some were dropped");
    }
}

void Hub::Handle(RealtimeConnection* conn, ConnState& cs, const Json& msg) {
    auto t = msg.find("t");
    if (t == msg.end() || !t->is_string()) return SendError(conn, msg, "missing_field", "missing field \"t\"");
    const std::string& type = t->get_ref<const std::string&>();
    // Checked ahead of the peer test because hello is the one message a connection may send before
    // it has a peer.
    if (type == "hello") return Hello(conn, cs, msg);
    if (!cs.peer) return SendError(conn, msg, "not_authenticated", "send hello with a room token first");
    Peer& peer = *cs.peer;

    if (type == "event") return RaiseEvent(peer, msg);
    if (type == "ping") return Reply(conn, msg, Json{{"t", "pong"}, {"server_time", clock_.NowMs()}});
    if (type == "join_lobby") return EnterLobby(peer, msg);
    if (type == "leave_lobby") {
        LeaveLobby(peer);
        return Reply(conn, msg, Json{{"t", "lobby_left"}});
    }
    if (type == "create") {
        if (peer.room) return SendError(conn, msg, "already_in_room", "leave the current room first");
        return CreateRoom(peer, msg, msg);
    }
    if (type == "join") return JoinByName(peer, msg);
    if (type == "join_random") return JoinRandom(peer, msg);
    if (type == "set_room") return SetRoom(peer, msg);
    if (type == "leave") {
        if (!peer.room) return SendError(conn, msg, "not_in_room", "not in a room");
        Leave(peer, "left");
        return Reply(conn, msg, Json{{"t", "left"}});
    }
    if (type == "push_ack") {
        auto ids = msg.find("ids");
        if (ids == msg.end() || !ids->is_array() || ids->size() > 500)
            return SendError(conn, msg, "invalid_field", "field \"ids\" must be a list of message ids");
        std::vector<std::int64_t> list;
        for (const auto& v : *ids) {
            if (!v.is_number_integer()) return SendError(conn, msg, "invalid_field", "message ids are integers");
            list.push_back(v.get<std::int64_t>());
            // Forgetting the id keeps the set small. It also means that the same id would be sent
            // again if it were delivered again on this connection.
            cs.pushSent.erase(v.get<std::int64_t>());
        }
        pushStore_.Ack(peer.userId, std::move(list));
        // A good acknowledgement gets no answer; only a malformed one does.
        return;
    }
    SendError(conn, msg, "unknown_type", "unknown message type \"" + type + "\"");
}

// Signs a connection in, either with a new Peer or by taking over the one named by a resume token.
// The fields are checked before cs.peer is set, so after most failures, a failed resume included,
// the client may send hello again on the same socket. Only a refused room token closes it.
void Hub::Hello(RealtimeConnection* conn, ConnState& cs, const Json& msg) {
    if (cs.peer) return SendError(conn, msg, "already_authenticated", "hello was already sent");
    auto token = GetString(msg, "token", 4096);
    if (!token.ok()) return SendError(conn, msg, token.error().code, token.error().message);
    auto version = GetString(msg, "version", 16);
    if (!version.ok()) return SendError(conn, msg, version.error().code, version.error().message);
    auto claims = VerifyToken(*token, tokenKey_, "realtime", clock_.NowMs());
    if (!claims.ok()) {
        SendError(conn, msg, "unauthorized", claims.error().message);
        conn->Close(4001, "unauthorized");
        return;
    }
    const std::string userId = (*claims)["sub"];
    int timeout = 0;
    if (msg.contains("background_timeout")) {
        auto t = GetInt(msg, "background_timeout", 0, config_.maxBackgroundTimeoutSeconds);
        if (!t.ok()) return SendError(conn, msg, t.error().code, "background_timeout is 0 to " +
                                                                 std::to_string(config_.maxBackgroundTimeoutSeconds));
        timeout = static_cast<int>(*t);
    }

    std::shared_ptr<Peer> peer;
    Json reply = {{"t", "welcome"}, {"user_id", userId}, {"server_time", clock_.NowMs()}};
    if (auto resume = msg.find("resume"); resume != msg.end()) {
        if (!resume->is_object()) return SendError(conn, msg, "invalid_field", "field \"resume\" must be an object");
        auto rt = GetString(*resume, "token", 128);
        auto lastRs = GetInt(*resume, "last_rs", 0, INT64_MAX);
        if (!rt.ok() || !lastRs.ok())
            return SendError(conn, msg, "invalid_field", "resume needs \"token\" and \"last_rs\"");
        auto found = byResumeToken_.find(*rt);
        // The resume token is not enough by itself: the verified user and the version must match
        // those of the seat, and the peer must still be in a room. All these cases give the same
        // answer.
        if (found == byResumeToken_.end() || found->second->userId != userId || !found->second->room ||
            found->second->version != *version) {
            return Reply(conn, msg, Json{{"t", "resume_failed"}, {"code", "unknown_session"},
                                         {"message", "the paused seat is gone (time-out or left)"}});
        }
        peer = found->second;
        Room& room = *peer->room;
        // The first frame the history can still supply. With an empty history that is the next one
        // to be made, so only a client that is fully up to date passes.
        const std::int64_t oldest = room.history.empty() ? room.rs + 1 : room.history.front().rs;
        // The replay must start right after the last frame the client saw. If the history starts
        // at 41, a last_rs of 40 passes (41 > 41 is false), while 39 fails (41 > 40) because frame
        // 40 is gone.
        if (oldest > *lastRs + 1) {
            Leave(*peer, "history_lost");
            return Reply(conn, msg, Json{{"t", "resume_failed"}, {"code", "history_lost"},
                                         {"message", "too much happened while paused"}});
        }
        if (peer->conn && peer->conn != conn) {
            // The old socket has not noticed it is dead yet; the new one takes over.
            RealtimeConnection* old = peer->conn;
            // Detaching comes before closing: once the old socket's record is gone, its Closed
            // call returns early and cannot pause or give up the seat that the new socket now
            // holds.
            Detach(old);
            old->Close(4002, "resumed elsewhere");
        }
        if (peer->pauseTimer) peer->pauseTimer->cancel();
        peer->pauseTimer.reset();
        // Set as well as cancelling the timer: if the time-out handler was already queued, it sees
        // a connection here and leaves the seat alone.
        peer->conn = conn;
        if (msg.contains("background_timeout")) peer->backgroundTimeout = timeout;
        cs.peer = peer;
        byAccount_[userId].push_back(conn);
        auto* member = room.Find(peer->actor);
        // False when a live socket is replaced. The others never saw a pause then, so no
        // player_resumed is sent.
        bool wasInactive = member && !member->active;
        if (member) member->active = true;
        reply["t"] = "resumed";
        reply["resume_token"] = peer->resumeToken;
        reply["background_timeout"] = peer->backgroundTimeout;
        reply["actor"] = peer->actor;
        // The snapshot describes the room as it is now, before the replay; the missed frames
        // follow it.
        reply["room"] = RoomJson(room);
        Reply(conn, msg, reply);
        // Runs before the player_resumed broadcast below, because that broadcast trims the history
        // and, with nobody paused any more, could drop frames not yet sent here. It also keeps the
        // frames in number order.
        for (const auto& h : room.history) {
            // A frame's sender did not get it the first time and does not get it now. With last_rs
            // 10 and a history of 8 to 13 where 12 is the client's own, it receives 11 and 13.
            if (h.rs > *lastRs && h.sender != peer->actor) conn->Send(h.frame);
        }
        if (wasInactive) {
            Broadcast(room, Json{{"t", "player_resumed"}, {"actor", peer->actor}}, peer->actor);
            auto* master = room.Find(room.master);
            // When every member was paused, the master may be a paused one; the first to come back
            // takes over.
            if (!master || !master->active) ElectMaster(room);
        }
    } else {
        peer = std::make_shared<Peer>();
        peer->userId = userId;
        peer->version = *version;
        peer->backgroundTimeout = timeout;
        peer->resumeToken = RandomToken(18);
        peer->conn = conn;
        cs.peer = peer;
        byAccount_[userId].push_back(conn);
        byResumeToken_[peer->resumeToken] = peer;
        reply["resume_token"] = peer->resumeToken;
        reply["background_timeout"] = timeout;
        Reply(conn, msg, reply);
    }

    // Messages kept while the device was away.
    pushStore_.FetchPending(userId, [this, conn](std::vector<StoredPush> list) {
        auto it = conns_.find(conn);
        if (it == conns_.end()) return;
        for (const auto& p : list) {
            // DeliverPush may have sent this message while the fetch was under way.
            if (!it->second->pushSent.insert(p.id).second) continue;
            // The payload is pasted in unescaped, so it must itself be JSON text. Id 7 gives
            // {"t":"push","id":7,"message":<payload>}.
            conn->Send(std::make_shared<const std::string>(R"({"t":"push","id":)" + std::to_string(p.id) +
                                                           R"(,"message":)" + p.payload + "}"));
            ++metrics_.pushDelivered;
        }
    });
}

void Hub::DeliverPush(const std::string& accountId, std::int64_t id, const std::string& payload) {
    auto it = byAccount_.find(accountId);
    if (it == byAccount_.end()) return;
    auto frame = std::make_shared<const std::string>(R"({"t":"push","id":)" + std::to_string(id) + R"(,"message":)" +
                                                     payload + "}");
    // All the account's connections share one frame, but each has its own record of what it was
    // sent, so a device that already has the message is skipped without affecting the others.
    for (auto* conn : it->second) {
        auto cs = conns_.find(conn);
        if (cs == conns_.end() || !cs->second->pushSent.insert(id).second) continue;
        conn->Send(frame);
        ++metrics_.pushDelivered;
    }
}

// The full view given to members on joining and resuming. User ids are left out when the room was
// created with publish_user_id false.
Json Hub::RoomJson(const Room& room) const {
    Json members = Json::array();
    for (const auto& m : room.members) {
        Json j = {{"actor", m.actor}, {"active", m.active}};
        if (room.publishUserIds) j["user_id"] = m.peer->userId;
        members.push_back(j);
    }
    return {{"name", room.name},       {"max_players", room.maxPlayers}, {"open", room.open},
            {"visible", room.visible}, {"props", room.props},           {"lobby_props", room.lobbyProps},
            {"master", room.master},   {"members", members}};
}

// The short view for the lobby. It shows only the properties named in lobby_props, and "players"
// counts paused members too, since they still hold their seats.
Json Hub::ListedRoomJson(const Room& room) const {
    Json props = Json::object();
    for (const auto& k : room.lobbyProps) {
        // A listed key need not exist in props. The test is needed because reading a missing key
        // of a const document with [] is undefined.
        if (room.props.contains(k)) props[k] = room.props[k];
    }
    return {{"name", room.name},
            {"players", room.members.size()},
            {"max_players", room.maxPlayers},
            {"open", room.open},
            {"props", props}};
}

// The caller must have checked that the peer is in no room. `msg` is the request being answered,
// while `options` holds the room settings: the same document for create, the nested create_if_none
// object for join_random. The room enters rooms_ only after every check, so a refused request
// leaves nothing behind.
void Hub::CreateRoom(Peer& peer, const Json& msg, const Json& options) {
    RealtimeConnection* conn = peer.conn;
    auto room = std::make_unique<Room>();
    room->version = peer.version;
    // An empty name counts as no name and gets a random one; a name of another type is an error.
    if (auto name = options.find("name"); name != options.end() && !(name->is_string() && name->get<std::string>().empty())) {
        if (!name->is_string() || !ValidRoomName(*name))
            return SendError(conn, msg, "invalid_field", "a room name is 1 to 64 printable characters");
        room->name = *name;
    } else {
        do {
            room->name = RandomHex(12);
        } while (rooms_.count({peer.version, room->name}));
    }
    // Names are unique per version, so two versions can each have a room of the same name.
    if (rooms_.count({peer.version, room->name}))
        return Reply(conn, msg, Json{{"t", "create_failed"}, {"code", "room_exists"},
                                     {"message", "a room with this name exists"}});
    if (options.contains("max_players")) {
        auto mp = GetInt(options, "max_players", 0, kMaxPlayersCap);
        if (!mp.ok()) return SendError(conn, msg, "invalid_field", "max_players is 0 (no limit) to 16");
        // "No limit" is stored as 16, so later checks need no special case for 0. A request
        // without max_players keeps the default of 4.
        room->maxPlayers = *mp == 0 ? kMaxPlayersCap : static_cast<int>(*mp);
    }
    // Checked first because value() below throws when a flag is present with a type that does not
    // convert to bool.
    for (const char* flag : {"open", "visible", "publish_user_id"}) {
        if (!options.contains(flag)) continue;
        if (!options[flag].is_boolean()) return SendError(conn, msg, "invalid_field", std::string(flag) + " is true or false");
    }
    room->open = options.value("open", true);
    room->visible = options.value("visible", true);
    room->publishUserIds = options.value("publish_user_id", true);
    if (auto props = options.find("props"); props != options.end()) {
        if (!props->is_object() || props->size() > kMaxProps)
            return SendError(conn, msg, "invalid_field", "props is an object of at most 16 properties");
        for (const auto& [k, v] : props->items()) {
            if (k.empty() || k.size() > 16)
                return SendError(conn, msg, "invalid_field", "property keys are 1 to 16 characters");
            // Nested objects, lists, null and fractional numbers are refused, so property values
            // stay flat and JoinRandom compares simple values.
            bool okType = (v.is_string() && v.get_ref<const std::string&>().size() <= kMaxPropValueBytes) ||
                          v.is_number_integer() || v.is_boolean();
            if (!okType) return SendError(conn, msg, "invalid_field", "property \"" + k + "\" must be a text, an integer or a flag");
        }
        room->props = *props;
    }
    if (auto lp = options.find("lobby_props"); lp != options.end()) {
        if (!lp->is_array() || lp->size() > kMaxProps)
            return SendError(conn, msg, "invalid_field", "lobby_props is a list of property keys");
        for (const auto& k : *lp) {
            if (!k.is_string() || k.get_ref<const std::string&>().empty() || k.get_ref<const std::string&>().size() > 16)
                return SendError(conn, msg, "invalid_field", "lobby_props holds property keys");
            room->lobbyProps.push_back(k);
        }
    }
    room->order = nextRoomOrder_++;
    // Taken before the move; the room stays at the same heap address when rooms_ takes it over.
    Room& r = *room;
    rooms_[{peer.version, r.name}] = std::move(room);
    JoinRoom(peer, r, msg, true);
}

// Seats the peer; the callers have already checked for space and that it is in no room. The peer
// leaves the lobby first, so it is never both in a room and on a lobby list.
void Hub::JoinRoom(Peer& peer, Room& room, const Json& msg, bool created) {
    LeaveLobby(peer);
    // Fetches the shared pointer behind the reference, since the member entry must share
    // ownership. at() throws if the token is not registered, so a Peer must stay in byResumeToken_
    // while it can join.
    auto self = byResumeToken_.at(peer.resumeToken);
    int actor = room.nextActor++;
    room.members.push_back({actor, self, true});
    peer.room = &room;
    peer.actor = actor;
    if (room.master == 0) room.master = actor;
    // Sent before player_entered takes the next number. If "rs" is 12 here, the notice to the
    // others is 13, and the new member counts on from 12.
    Reply(peer.conn, msg, Json{{"t", "joined"}, {"created", created}, {"actor", actor}, {"rs", room.rs}, {"room", RoomJson(room)}});
    if (!created) {
        Json entered = {{"t", "player_entered"}, {"actor", actor}};
        if (room.publishUserIds) entered["user_id"] = peer.userId;
        Broadcast(room, entered, actor);
    }
    if (room.visible) MarkLobbyDirty(room.version);
}

// Looks only among rooms of the peer's own version. Unlike JoinRandom it does not ask whether the
// room is visible, so a hidden room can be joined by those who know its name.
void Hub::JoinByName(Peer& peer, const Json& msg) {
    if (peer.room) return SendError(peer.conn, msg, "already_in_room", "leave the current room first");
    auto name = GetString(msg, "name", 64);
    if (!name.ok()) return SendError(peer.conn, msg, name.error().code, name.error().message);
    auto it = rooms_.find({peer.version, *name});
    auto fail = [&](const char* code, const char* message) {
        Reply(peer.conn, msg, Json{{"t", "join_failed"}, {"code", code}, {"message", message}});
    };
    if (it == rooms_.end()) return fail("room_not_found", "Game does not exist");
    Room& room = *it->second;
    if (!room.open) return fail("room_closed", "Game closed");
    // Paused members count, so a seat held for a resume is not given away.
    if (static_cast<int>(room.members.size()) >= room.maxPlayers) return fail("room_full", "Game full");
    JoinRoom(peer, room, msg, false);
}

void Hub::JoinRandom(Peer& peer, const Json& msg) {
    if (peer.room) return SendError(peer.conn, msg, "already_in_room", "leave the current room first");
    Json expected = msg.value("expected", Json::object());
    if (!expected.is_object() || expected.size() > kMaxProps)
        return SendError(peer.conn, msg, "invalid_field", "expected is an object of properties");
    int maxPlayers = 0;
    if (msg.contains("max_players")) {
        auto mp = GetInt(msg, "max_players", 0, kMaxPlayersCap);
        if (!mp.ok()) return SendError(peer.conn, msg, "invalid_field", "max_players is 0 (any) to 16");
        maxPlayers = static_cast<int>(*mp);
    }
    Room* best = nullptr;
    for (auto& [key, room] : rooms_) {
        if (key.first != peer.version || !room->open || !room->visible) continue;
        if (static_cast<int>(room->members.size()) >= room->maxPlayers) continue;
        // A limit given by the client must match exactly: 4 does not find a room for 6. Asking for
        // 16 also finds rooms created with 0, as those are stored as 16.
        if (maxPlayers != 0 && room->maxPlayers != maxPlayers) continue;
        bool match = true;
        // Every expected property must be present with an equal value; extra room properties do
        // not matter, and an empty object matches any room.
        for (const auto& [k, v] : expected.items()) {
            auto p = room->props.find(k);
            if (p == room->props.end() || *p != v) {
                match = false;
                break;
            }
        }
        // The oldest matching room first, so rooms fill before new ones open.
        if (match && (!best || room->order < best->order)) best = room.get();
    }
    if (best) return JoinRoom(peer, *best, msg, false);
    if (auto create = msg.find("create_if_none"); create != msg.end()) {
        if (!create->is_object()) return SendError(peer.conn, msg, "invalid_field", "create_if_none is room options");
        return CreateRoom(peer, msg, *create);
    }
    Reply(peer.conn, msg, Json{{"t", "join_failed"}, {"code", "no_match_found"}, {"message", "No match found"}});
}

void Hub::RaiseEvent(Peer& peer, const Json& msg) {
    if (!peer.room) return SendError(peer.conn, msg, "not_in_room", "events are raised inside a room");
    auto code = GetInt(msg, "code", 0, 255);
    if (!code.ok()) return SendError(peer.conn, msg, code.error().code, "field \"code\" is a byte (0 to 255)");
    static const Json kNoContent(nullptr);
    const auto found = msg.find("content");
    // An event without content is checked and relayed as if its content were null.
    const EventContent content = ContentOf(found != msg.end() ? *found : kNoContent);
    // CheckEvent gives a problem code, or nothing when the event may pass. It is told the user id
    // so that content naming another sender can be refused.
    if (auto problem = CheckEvent(static_cast<int>(*code), content, peer.userId)) {
        if (*problem == "forged_sender") {
            ++metrics_.eventsForged;
            spdlog::warn("forged room event dropped user={} room={} code={}", peer.userId, peer.room->name, *code);
            return SendError(peer.conn, msg, *problem, "the event names another player as its sender");
        }
        if (*problem == "unknown_event_code")
            return SendError(peer.conn, msg, *problem, "event code " + std::to_string(*code) + " is not relayed");
        return SendError(peer.conn, msg, *problem, "the content does not fit event code " + std::to_string(*code));
    }
    Relay(peer, static_cast<int>(*code), content);
}

bool Hub::RelayPlainEvent(Peer& peer, const PlainEvent& event) {
    // Returning false changes nothing in the room, so Received can hand the same text to
    // RaiseEvent, whose identical CheckEvent call then yields the error to answer with.
    if (!peer.room || event.code < 0 || event.code > 255) return false;
    const int code = static_cast<int>(event.code);
    if (CheckEvent(code, event.content, peer.userId)) return false;
    Relay(peer, code, event.content);
    return true;
}

// Needs a peer that is in a room; both callers check this. The sender gets no copy of its own
// event.
void Hub::Relay(Peer& peer, int code, const EventContent& content) {
    // The busiest message of all: its frame is written out directly, not built as a document.
    Room& room = *peer.room;
    const std::int64_t rs = ++room.rs;
    // Counts deliveries, not events: one event in a room of four connected members adds 3.
    metrics_.eventsRelayed +=
        Deliver(room, rs, std::make_shared<const std::string>(EventFrameText(peer.actor, code, content, rs)), peer.actor);
}

void Hub::SetRoom(Peer& peer, const Json& msg) {
    if (!peer.room) return SendError(peer.conn, msg, "not_in_room", "not in a room");
    Room& room = *peer.room;
    for (const char* flag : {"open", "visible"}) {
        if (msg.contains(flag) && !msg[flag].is_boolean())
            return SendError(peer.conn, msg, "invalid_field", std::string(flag) + " is true or false");
    }
    bool open = msg.value("open", room.open), visible = msg.value("visible", room.visible);
    // A request that changes nothing gets no frame at all. A real change is answered by the
    // broadcast, which goes to the sender as well.
    if (open == room.open && visible == room.visible) return;
    // Taken before the new values are stored: a room that becomes hidden must vanish from lobby
    // lists just as one that becomes visible must appear. A room hidden before and after needs no
    // update.
    bool listed = room.visible || visible;
    room.open = open;
    room.visible = visible;
    Broadcast(room, Json{{"t", "room_changed"}, {"open", open}, {"visible", visible}}, 0);
    if (listed) MarkLobbyDirty(room.version);
}

void Hub::Broadcast(Room& room, Json frame, int exceptActor) {
    const std::int64_t rs = ++room.rs;
    frame["rs"] = rs;
    Deliver(room, rs, std::make_shared<const std::string>(frame.dump()), exceptActor);
}

// Sends one shared text to the members that are connected and files it in the history under
// `exceptActor`, so that a resume can skip it for the same actor. The caller must have raised
// room.rs to `rs` already, as the resume check relies on gapless numbers.
std::int64_t Hub::Deliver(Room& room, std::int64_t rs, std::shared_ptr<const std::string> text, int exceptActor) {
    std::int64_t delivered = 0;
    for (const auto& m : room.members) {
        if (m.actor == exceptActor) continue;
        if (m.active && m.peer->conn) {
            m.peer->conn->Send(text);
            ++delivered;
        }
    }
    // Kept for members that drop and resume: what they missed is sent again.
    room.history.push_back({rs, exceptActor, std::move(text), SteadyMs()});
    TrimHistory(room);
    return delivered;
}

void Hub::TrimHistory(Room& room) {
    // While someone is paused only the count limits the history, not the age. Once nobody is, the
    // next delivery cuts it back to the normal limits.
    if (room.AnyInactive()) {
        while (room.history.size() > kHistoryWhilePaused) room.history.pop_front();
        return;
    }
    // With everyone connected, keep what a silently dead socket may have swallowed before the
    // idle time-out notices it.
    const auto horizon = SteadyMs() - (config_.wsIdleTimeoutSeconds + 5) * 1000LL;
    while (!room.history.empty() && (room.history.size() > kHistoryNormal || room.history.front().atMs < horizon))
        room.history.pop_front();
}

// Picks the active member with the lowest actor number, as the list is in actor order: with 1
// paused and 3 and 4 active, 3 is chosen. If all are paused, the first member gets it, so a room
// with members has a master.
void Hub::ElectMaster(Room& room) {
    int next = 0;
    for (const auto& m : room.members) {
        if (m.active) {
            next = m.actor;
            break;
        }
    }
    if (next == 0 && !room.members.empty()) next = room.members.front().actor;
    // Members hear of an election only when it changes the master.
    if (next == room.master) return;
    room.master = next;
    if (next != 0) Broadcast(room, Json{{"t", "master_changed"}, {"actor", next}}, 0);
}

// Gives up the peer's seat and tells the others why; a peer outside any room is left as it is. The
// Peer must be owned elsewhere, because erasing the member entry drops one of its owners.
void Hub::Leave(Peer& peer, const char* reason) {
    Room* room = peer.room;
    if (!room) return;
    const int actor = peer.actor;
    // Removed before the broadcast, so the leaving peer is not sent its own player_left.
    std::erase_if(room->members, [&](const Room::Member& m) { return m.actor == actor; });
    peer.room = nullptr;
    peer.actor = 0;
    if (peer.pauseTimer) peer.pauseTimer->cancel();
    peer.pauseTimer.reset();
    if (room->members.empty()) {
        // Comes before the erase, which destroys the room and leaves `room` dangling.
        if (room->visible) MarkLobbyDirty(room->version);
        rooms_.erase({room->version, room->name});
        return;
    }
    Json left = {{"t", "player_left"}, {"actor", actor}, {"reason", reason}};
    if (room->publishUserIds) left["user_id"] = peer.userId;
    Broadcast(*room, left, 0);
    if (room->master == actor) ElectMaster(*room);
    if (room->visible) MarkLobbyDirty(room->version);
}

// Keeps the seat of a peer that lost its socket and starts its time-out. The peer must be in a
// room and already detached, since the timer gives up the seat only if conn is still null.
void Hub::Pause(const std::shared_ptr<Peer>& peer) {
    Room& room = *peer->room;
    auto* member = room.Find(peer->actor);
    // Set first, so that the broadcast already trims by the longer paused limit and the election
    // below passes this member over.
    if (member) member->active = false;
    Broadcast(room, Json{{"t", "player_paused"}, {"actor", peer->actor}}, peer->actor);
    if (room.master == peer->actor) ElectMaster(room);
    peer->pauseTimer = std::make_unique<boost::asio::steady_timer>(io_, std::chrono::seconds(peer->backgroundTimeout));
    // Weak, because the Peer owns the timer and the waiting handler should not keep the Peer alive
    // in turn.
    std::weak_ptr<Peer> weak = peer;
    peer->pauseTimer->async_wait([this, weak](const boost::system::error_code& ec) {
        if (ec) return;  // cancelled by a resume or a leave
        auto p = weak.lock();
        if (!p || p->conn) return;
        Leave(*p, "timeout");
        // Drops the map's hold on the Peer; a later resume with this token gets unknown_session.
        byResumeToken_.erase(p->resumeToken);
    });
}

// Cuts a connection loose from the hub without touching the peer's room seat; the callers decide
// what becomes of that. A second call for the same connection does nothing.
void Hub::Detach(RealtimeConnection* conn) {
    auto it = conns_.find(conn);
    if (it == conns_.end()) return;
    if (auto peer = it->second->peer) {
        auto& list = byAccount_[peer->userId];
        std::erase(list, conn);
        if (list.empty()) byAccount_.erase(peer->userId);
        if (peer->conn == conn) peer->conn = nullptr;
    }
    conn->hubState = nullptr;
    conns_.erase(it);
}

void Hub::Closed(RealtimeConnection* conn, bool clean) {
    auto it = conns_.find(conn);
    if (it == conns_.end()) return;
    // Copied out first, because Detach destroys the connection record that holds it.
    std::shared_ptr<Peer> peer = it->second->peer;
    Detach(conn);
    if (!peer || peer->conn) return;  // never authenticated, or already resumed elsewhere
    LeaveLobby(*peer);
    // Only a seat in a room is worth pausing. An unclean close with a time-out of 30 keeps it for
    // 30 seconds; with 0, or after a clean close, the peer leaves and its token is forgotten.
    if (peer->room && !clean && peer->backgroundTimeout > 0) {
        Pause(peer);
        return;
    }
    Leave(*peer, clean ? "left" : "disconnected");
    byResumeToken_.erase(peer->resumeToken);
}

void Hub::EnterLobby(Peer& peer, const Json& msg) {
    if (peer.room) return SendError(peer.conn, msg, "already_in_room", "leave the room to enter the lobby");
    peer.inLobby = true;
    // The set holds plain pointers, so LeaveLobby must run before a Peer is destroyed; Closed and
    // JoinRoom both call it. Entering twice adds nothing but answers with a fresh list.
    lobbies_[peer.version].insert(&peer);
    Json rooms = Json::array();
    for (const auto& [key, room] : rooms_) {
        if (key.first == peer.version && room->visible) rooms.push_back(ListedRoomJson(*room));
    }
    Reply(peer.conn, msg, Json{{"t", "lobby_joined"}, {"rooms", rooms}});
}

void Hub::LeaveLobby(Peer& peer) {
    if (!peer.inLobby) return;
    peer.inLobby = false;
    auto it = lobbies_.find(peer.version);
    if (it == lobbies_.end()) return;
    it->second.erase(&peer);
    if (it->second.empty()) lobbies_.erase(it);
}

void Hub::MarkLobbyDirty(const std::string& version) {
    // With nobody waiting in this version's lobby there is nothing to send; whoever enters later
    // gets the full list from EnterLobby.
    if (!lobbies_.count(version)) return;
    dirtyLobbies_.insert(version);
    // The first change starts the 200 ms wait, and later ones only add their version to the set.
    // Ten changes within that time lead to one list per version.
    if (lobbyTimerArmed_) return;
    // Room-list changes go out at most five times a second, however busy the rooms are.
    lobbyTimerArmed_ = true;
    lobbyTimer_.expires_after(std::chrono::milliseconds(200));
    lobbyTimer_.async_wait([this](const boost::system::error_code& ec) {
        lobbyTimerArmed_ = false;
        if (!ec) FlushLobby();
    });
}

void Hub::FlushLobby() {
    for (const auto& version : dirtyLobbies_) {
        auto members = lobbies_.find(version);
        // The last peer may have left the lobby during the wait.
        if (members == lobbies_.end()) continue;
        Json rooms = Json::array();
        for (const auto& [key, room] : rooms_) {
            if (key.first == version && room->visible) rooms.push_back(ListedRoomJson(*room));
        }
        auto frame = std::make_shared<const std::string>(Json{{"t", "room_list"}, {"rooms", rooms}}.dump());
        // Each peer gets the complete list, not the differences, so merging several changes into
        // one frame loses nothing.
        for (Peer* p : members->second) {
            if (p->conn) p->conn->Send(frame);
        }
    }
    dirtyLobbies_.clear();
}

void Hub::Shutdown() {
    lobbyTimer_.cancel();
    std::vector<RealtimeConnection*> all;
    // Copied first, since closing leads to Closed, which erases from conns_ and would upset a loop
    // running over it.
    for (const auto& [conn, cs] : conns_) all.push_back(conn);
    for (auto* conn : all) conn->Close(1001, "server shutting down");
}

}  // namespace ludo::server
