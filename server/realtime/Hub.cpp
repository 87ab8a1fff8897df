#include "server/realtime/Hub.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>
#include <cstdio>

#include <spdlog/spdlog.h>

#include "server/auth/Crypto.h"
#include "server/auth/SignedToken.h"
#include "server/cluster/Broker.h"
#include "server/core/Log.h"
#include "server/realtime/HubState.h"
#include "server/realtime/RoomEvents.h"

namespace ludo::server {

namespace {

constexpr int kMaxPlayersCap = 16;
constexpr std::size_t kMaxProps = 16;
constexpr std::size_t kMaxPropValueBytes = 2048;
constexpr std::size_t kHistoryWhilePaused = 8192;
constexpr std::size_t kHistoryNormal = 1024;
constexpr std::size_t kMaxPendingWhileHello = 32;  // messages that wait for a hello to finish
constexpr std::size_t kLobbyPageMax = 100;
// max_players is indexed as a property under a key no real property can have.
const std::string kMaxPlayersKey = "\x01max_players";

std::int64_t SteadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(TimerClock::now().time_since_epoch()).count();
}

// Space, control characters and DEL are refused. Bytes of 0x80 and up fail as well, whether char
// is signed (they are negative) or unsigned (they are above 0x7f), so a name is plain ASCII.
bool ValidRoomName(const std::string& s) {
    if (s.empty() || s.size() > 64) return false;
    return std::all_of(s.begin(), s.end(), [](char c) { return c > 0x20 && c < 0x7f; });
}

}  // namespace

Hub::Hub(boost::asio::io_context& io, const ServerConfig& config, Metrics& metrics, const Clock& clock,
         std::string tokenKey, RealtimeStore& store, BufferBudget& budget)
    : io_(io),
      config_(config),
      metrics_(metrics),
      clock_(clock),
      tokenKey_(std::move(tokenKey)),
      store_(store),
      budget_(budget),
      lobbyTimer_(io) {}

Hub::~Hub() {
    for (auto& [key, room] : rooms_) budget_.history -= room->historyBytes;
}

void Hub::Opened(RealtimeConnection* conn) {
    auto cs = std::make_unique<ConnState>();
    cs->serial = nextSerial_++;
    cs->bucket = TokenBucket(config_.wsRatePerConnection, config_.wsBurstPerConnection);
    conn->hubState = cs.get();
    conns_[conn] = std::move(cs);
}

void Hub::SendTo(RealtimeConnection* conn, const Json& frame) {
    conn->Send(std::make_shared<const std::string>(Dump(frame)));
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

void Hub::Received(RealtimeConnection* conn, std::string_view text) noexcept {
    if (!conn->hubState) return;
    try {
        ReceivedUnguarded(conn, *conn->hubState, text);
    } catch (const std::exception& e) {
        // A bug, not the client's fault: the message fails alone and the process goes on.
        ++metrics_.handlerErrors;
        spdlog::error("realtime handler threw error={}", LogValue(e.what()));
        try {
            SendError(conn, Json::object(), "internal_error", "the server failed to handle this message");
        } catch (...) {
        }
    } catch (...) {
        ++metrics_.handlerErrors;
        spdlog::error("realtime handler threw");
    }
}

void Hub::ReceivedUnguarded(RealtimeConnection* conn, ConnState& cs, std::string_view text) {
    ++metrics_.wsMessages;
    if (cs.tunnelNode != 0 && ForwardToHome(conn, cs, text)) return;
    const auto now = clock_.NowMs();
    // Most traffic is room events in their everyday form: those are relayed without building
    // a document. Whatever needs an answer other than the relay takes the general way below.
    PlainEvent plain;
    if (cs.peer && ScanPlainEvent(text, plain)) {
        if (!cs.bucket.Take(now)) return RateLimited(conn, cs, Json{{"t", "event"}}, now);
        if (RelayPlainEvent(*cs.peer, plain)) return;
        Json msg = Json::parse(text, nullptr, false);
        assert(msg.is_object());
        return Handle(conn, cs, msg);
    }
    auto parsed = ParseObject(text);
    if (!parsed.ok()) {
        // A frame that is not a JSON object is a broken or hostile client: only it goes.
        ++metrics_.wsBadFrames;
        SendError(conn, Json::object(), "malformed_json", "every message must be a JSON object of at most " +
                                                              std::to_string(kMaxJsonDepth) + " levels");
        conn->Close(1007, "malformed JSON");
        return;
    }
    const Json& msg = *parsed;
    if (!cs.bucket.Take(now)) return RateLimited(conn, cs, msg, now);
    if (cs.helloPending) {
        if (cs.waiting.size() >= kMaxPendingWhileHello)
            return SendError(conn, msg, "rate_limited", "wait for the answer to hello");
        cs.waiting.emplace_back(text);
        return;
    }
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
    if (type == "list_rooms") return ListRooms(peer, msg);
    if (type == "roll") return DiceRoll(peer, msg);
    if (type == "dice_contribute") return DiceContribute(peer, msg);
    if (type == "dice_reveal") return DiceReveal(peer, msg);
    if (type == "count_players") return CountPlayers(peer, msg);
    if (type == "set_background_timeout") {
        // The allowance changes with what the device does (short while matchmaking, long while
        // hosting or after a match); it holds for the next loss of the connection.
        auto allowance = ReadBackgroundTimeout(msg);
        if (!allowance.ok()) return SendError(conn, msg, allowance.error().code, allowance.error().message);
        peer.backgroundTimeout = *allowance;
        return Reply(conn, msg, Json{{"t", "background_timeout_set"}, {"background_timeout", *allowance}});
    }
    if (type == "push_ack") {
        auto ids = GetArray(msg, "ids", true);
        if (!ids.ok() || (*ids)->size() > 500)
            return SendError(conn, msg, "invalid_field", "field \"ids\" must be a list of message ids");
        std::vector<std::int64_t> list;
        for (const auto& v : **ids) {
            if (!v.is_number_integer()) return SendError(conn, msg, "invalid_field", "message ids are integers");
            list.push_back(v.get<std::int64_t>());
            cs.pushSent.erase(v.get<std::int64_t>());
        }
        store_.Ack(peer.userId, std::move(list));
        return;
    }
    SendError(conn, msg, "unknown_type", "unknown message type \"" + type + "\"");
}

Result<double> Hub::ReadBackgroundTimeout(const Json& msg) const {
    const double max = config_.maxBackgroundTimeoutSeconds;
    auto t = GetNumber(msg, "background_timeout", 0, max);
    if (!t.ok()) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", max);
        return BadRequest(t.error().code, std::string("background_timeout is 0 to ") + text + " seconds");
    }
    // Milliseconds are the timer's grain; 10.2 stays 10.2 in the answer.
    return std::round(*t * 1000) / 1000;
}

void Hub::Hello(RealtimeConnection* conn, ConnState& cs, const Json& msg) {
    if (cs.peer) return SendError(conn, msg, "already_authenticated", "hello was already sent");
    if (cs.helloPending) return SendError(conn, msg, "already_authenticated", "hello is being answered");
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
    auto sub = GetString(*claims, "sub", 64);
    auto sid = GetString(*claims, "sid", 128);
    if (!sub.ok() || !sid.ok()) {
        SendError(conn, msg, "unauthorized", "the room token names no session");
        conn->Close(4001, "unauthorized");
        return;
    }
    // A token outlives nothing: the session it came from must still last (not logged out, no
    // password reset since).
    cs.helloPending = true;
    store_.SessionAlive(*sid, [this, conn, serial = cs.serial, msg, userId = *sub, sessionHash = *sid](
                                  bool alive, bool failed) {
        auto it = conns_.find(conn);
        if (it == conns_.end() || it->second->serial != serial) return;  // gone meanwhile
        ConnState& state = *it->second;
        state.helloPending = false;
        try {
            if (failed) {
                SendError(conn, msg, "storage_unavailable", "the session cannot be checked now; say hello again");
            } else if (!alive) {
                SendError(conn, msg, "unauthorized", "the session of this room token has ended");
                conn->Close(4001, "unauthorized");
                return;
            } else {
                FinishHello(conn, state, msg, userId, sessionHash);
                // A seat on another node is looked up first; its messages wait for that.
                if (state.helloPending) return;
            }
            ReplayWaiting(conn, serial);
        } catch (const std::exception& e) {
            spdlog::error("realtime hello threw error={}", LogValue(e.what()));
        }
    });
}

void Hub::ReplayWaiting(RealtimeConnection* conn, std::uint64_t serial) {
    auto it = conns_.find(conn);
    if (it == conns_.end() || it->second->serial != serial) return;
    // What arrived meanwhile, in order (a message may close the connection: look again).
    auto waiting = std::move(it->second->waiting);
    it->second->waiting.clear();
    for (const auto& text : waiting) {
        auto again = conns_.find(conn);
        if (again == conns_.end() || again->second->serial != serial) return;
        if (again->second->tunnelNode != 0 && ForwardToHome(conn, *again->second, text)) continue;
        auto m = ParseObject(text);
        if (m.ok()) Handle(conn, *again->second, *m);
    }
}

void Hub::FinishHello(RealtimeConnection* conn, ConnState& cs, const Json& msg, const std::string& userId,
                      const std::string& sessionHash) {
    auto version = GetString(msg, "version", 16);
    if (!version.ok()) return SendError(conn, msg, version.error().code, version.error().message);
    double timeout = 0;
    if (msg.contains("background_timeout")) {
        auto t = ReadBackgroundTimeout(msg);
        if (!t.ok()) return SendError(conn, msg, t.error().code, t.error().message);
        timeout = *t;
    }

    std::shared_ptr<Peer> peer;
    Json reply = {{"t", "welcome"}, {"user_id", userId}, {"server_time", clock_.NowMs()}};
    auto resumeField = GetObject(msg, "resume", false);
    if (!resumeField.ok()) return SendError(conn, msg, "invalid_field", "field \"resume\" must be an object");
    if (const Json* resume = *resumeField) {
        auto rt = GetString(*resume, "token", 128);
        auto lastRs = GetInt(*resume, "last_rs", 0, INT64_MAX);
        if (!rt.ok() || !lastRs.ok())
            return SendError(conn, msg, "invalid_field", "resume needs \"token\" and \"last_rs\"");
        auto found = byResumeToken_.find(*rt);
        if ((found == byResumeToken_.end() || !found->second->room) && broker_ && !cs.remote)
            return ResumeElsewhere(conn, cs, msg, userId, sessionHash, *rt);
        if (found == byResumeToken_.end() || found->second->userId != userId || !found->second->room ||
            found->second->version != *version) {
            return Reply(conn, msg, Json{{"t", "resume_failed"}, {"code", "unknown_session"},
                                         {"message", "the paused seat is gone (time-out or left)"}});
        }
        peer = found->second;
        Room& room = *peer->room;
        const std::int64_t oldest = room.history.empty() ? room.rs + 1 : room.history.front().rs;
        if (oldest > *lastRs + 1) {
            Leave(*peer, "history_lost");
            return Reply(conn, msg, Json{{"t", "resume_failed"}, {"code", "history_lost"},
                                         {"message", "too much happened while paused"}});
        }
        if (peer->conn && peer->conn != conn) {
            // The old socket has not noticed it is dead yet; the new one takes over.
            RealtimeConnection* old = peer->conn;
            Detach(old);
            old->Close(4002, "resumed elsewhere");
        }
        if (peer->pauseTimer) peer->pauseTimer->cancel();
        peer->pauseTimer.reset();
        UnsharePause(*peer);
        peer->conn = conn;
        peer->sessionHash = sessionHash;
        if (msg.contains("background_timeout")) peer->backgroundTimeout = timeout;
        cs.peer = peer;
        conn->authenticated = true;
        ++authenticated_;
        byAccount_[userId].push_back(conn);
        auto* member = room.Find(peer->actor);
        bool wasInactive = member && !member->active;
        if (member) member->active = true;
        reply["t"] = "resumed";
        reply["resume_token"] = peer->resumeToken;
        reply["background_timeout"] = peer->backgroundTimeout;
        reply["actor"] = peer->actor;
        reply["last_seq"] = peer->lastSeq;
        reply["room"] = RoomJson(room);
        Reply(conn, msg, reply);
        for (const auto& h : room.history) {
            if (h.rs > *lastRs && h.sender != peer->actor) conn->Send(h.frame);
        }
        if (wasInactive) {
            Broadcast(room, Json{{"t", "player_resumed"}, {"actor", peer->actor}}, peer->actor);
            auto* master = room.Find(room.master);
            if (!master || !master->active) ElectMaster(room);
        }
    } else {
        peer = std::make_shared<Peer>();
        peer->userId = userId;
        peer->version = *version;
        peer->backgroundTimeout = timeout;
        peer->resumeToken = RandomToken(18);
        peer->sessionHash = sessionHash;
        peer->conn = conn;
        cs.peer = peer;
        conn->authenticated = true;
        ++authenticated_;
        byAccount_[userId].push_back(conn);
        byResumeToken_[peer->resumeToken] = peer;
        reply["resume_token"] = peer->resumeToken;
        reply["background_timeout"] = timeout;
        Reply(conn, msg, reply);
    }

    // Messages kept while the device was away (a member from another node gets them there).
    if (cs.remote) return;
    store_.FetchPending(userId, [this, conn, serial = cs.serial](std::vector<StoredPush> list) {
        auto it = conns_.find(conn);
        if (it == conns_.end() || it->second->serial != serial) return;
        for (const auto& p : list) {
            if (!it->second->pushSent.insert(p.id).second) continue;
            conn->Send(std::make_shared<const std::string>(R"({"t":"push","id":)" + std::to_string(p.id) +
                                                           R"(,"message":)" + p.payload + "}"));
            ++metrics_.pushDelivered;
        }
    });
}

void Hub::DeliverPush(const std::string& accountId, std::int64_t id, const std::string& payload) {
    DeliverPushHere(accountId, id, payload);
    if (broker_) broker_->ToAll("P|" + std::to_string(broker_->node()) + "|" + accountId + "|" + std::to_string(id) + "|" + payload);
}

void Hub::DeliverPushHere(const std::string& accountId, std::int64_t id, const std::string& payload) {
    auto it = byAccount_.find(accountId);
    if (it == byAccount_.end()) return;
    auto frame = std::make_shared<const std::string>(R"({"t":"push","id":)" + std::to_string(id) + R"(,"message":)" +
                                                     payload + "}");
    for (auto* conn : it->second) {
        auto cs = conns_.find(conn);
        if (cs == conns_.end() || cs->second->remote || !cs->second->pushSent.insert(id).second) continue;
        conn->Send(frame);
        ++metrics_.pushDelivered;
    }
}

Json Hub::RoomJson(const Room& room) const {
    Json members = Json::array();
    for (const auto& m : room.members) {
        Json j = {{"actor", m.actor}, {"active", m.active}};
        if (room.publishUserIds) j["user_id"] = m.peer->userId;
        members.push_back(j);
    }
    Json json = {{"name", room.name},       {"max_players", room.maxPlayers}, {"open", room.open},
            {"visible", room.visible}, {"props", room.props},           {"lobby_props", room.lobbyProps},
            {"master", room.master},   {"members", members}};
    if (room.dice) json["dice"] = room.dice->State();
    return json;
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

void Hub::CreateRoom(Peer& peer, const Json& msg, const Json& options) {
    RealtimeConnection* conn = peer.conn;
    auto room = std::make_unique<Room>();
    room->version = peer.version;
    if (auto name = options.find("name"); name != options.end() && !(name->is_string() && name->get<std::string>().empty())) {
        if (!name->is_string() || !ValidRoomName(*name))
            return SendError(conn, msg, "invalid_field", "a room name is 1 to 64 printable characters");
        room->name = *name;
    } else {
        do {
            room->name = RandomHex(12);
        } while (rooms_.count({peer.version, room->name}));
    }
    if (rooms_.count({peer.version, room->name}))
        return Reply(conn, msg, Json{{"t", "create_failed"}, {"code", "room_exists"},
                                     {"message", "a room with this name exists"}});
    if (options.contains("max_players")) {
        auto mp = GetInt(options, "max_players", 0, kMaxPlayersCap);
        if (!mp.ok()) return SendError(conn, msg, "invalid_field", "max_players is 0 (no limit) to 16");
        room->maxPlayers = *mp == 0 ? kMaxPlayersCap : static_cast<int>(*mp);
    }
    auto open = GetBool(options, "open", true);
    auto visible = GetBool(options, "visible", true);
    auto publish = GetBool(options, "publish_user_id", true);
    auto serverDice = GetBool(options, "server_dice", false);
    for (const auto* flag : {&open, &visible, &publish, &serverDice}) {
        if (!flag->ok()) return SendError(conn, msg, "invalid_field", flag->error().message);
    }
    room->open = *open;
    room->visible = *visible;
    room->publishUserIds = *publish;
    if (*serverDice) room->dice = std::make_unique<RoomDice>(room->name, match::fair::NewSecret());
    if (auto props = options.find("props"); props != options.end()) {
        if (!props->is_object() || props->size() > kMaxProps)
            return SendError(conn, msg, "invalid_field", "props is an object of at most 16 properties");
        for (const auto& [k, v] : props->items()) {
            if (k.empty() || k.size() > 16)
                return SendError(conn, msg, "invalid_field", "property keys are 1 to 16 characters");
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
    // Room names are one namespace for every node: the directory says whether this one is free.
    if (broker_) return ClaimRoom(peer, msg, std::move(room));
    FinishCreate(peer, msg, std::move(room));
}

void Hub::FinishCreate(Peer& peer, const Json& msg, std::unique_ptr<Room> room) {
    if (rooms_.count({peer.version, room->name}))
        return Reply(peer.conn, msg, Json{{"t", "create_failed"}, {"code", "room_exists"},
                                          {"message", "a room with this name exists"}});
    Room& r = *room;
    rooms_[{peer.version, r.name}] = std::move(room);
    JoinRoom(peer, r, msg, true);
}

void Hub::Reindex(Room& room) {
    const bool joinable = room.open && room.visible && static_cast<int>(room.members.size()) < room.maxPlayers;
    const bool listed = room.visible && !room.members.empty();
    if (listed) listed_[{room.version, room.name}] = &room;
    else listed_.erase({room.version, room.name});
    if (joinable == room.indexed) return;
    room.indexed = joinable;
    if (broker_) ShareIndex(room);
    const RoomKey key{room.order, &room};
    auto update = [&](auto& index, const auto& indexKey) {
        if (joinable) {
            index[indexKey].insert(key);
            return;
        }
        auto it = index.find(indexKey);
        if (it == index.end()) return;
        it->second.erase(key);
        if (it->second.empty()) index.erase(it);
    };
    update(joinable_, room.version);
    update(byProperty_, std::make_tuple(room.version, kMaxPlayersKey, std::to_string(room.maxPlayers)));
    for (const auto& [k, v] : room.props.items()) update(byProperty_, std::make_tuple(room.version, k, Dump(v)));
}

void Hub::Unindex(Room& room) {
    room.open = false;
    room.visible = false;
    Reindex(room);
}

void Hub::JoinRoom(Peer& peer, Room& room, const Json& msg, bool created) {
    LeaveLobby(peer);
    auto self = byResumeToken_.at(peer.resumeToken);
    int actor = room.nextActor++;
    room.members.push_back({actor, self, true});
    peer.room = &room;
    peer.actor = actor;
    if (room.master == 0) room.master = actor;
    Reindex(room);
    Reply(peer.conn, msg, Json{{"t", "joined"}, {"created", created}, {"actor", actor}, {"rs", room.rs}, {"room", RoomJson(room)}});
    if (!created) {
        Json entered = {{"t", "player_entered"}, {"actor", actor}};
        if (room.publishUserIds) entered["user_id"] = peer.userId;
        Broadcast(room, entered, actor);
    }
    if (room.visible) MarkLobbyDirty(room.version);
}

void Hub::JoinByName(Peer& peer, const Json& msg) {
    if (peer.room) return SendError(peer.conn, msg, "already_in_room", "leave the current room first");
    auto name = GetString(msg, "name", 64);
    if (!name.ok()) return SendError(peer.conn, msg, name.error().code, name.error().message);
    auto it = rooms_.find({peer.version, *name});
    auto fail = [&](const char* code, const char* message) {
        Reply(peer.conn, msg, Json{{"t", "join_failed"}, {"code", code}, {"message", message}});
    };
    if (it == rooms_.end() && broker_ && !peer.conn->hubState->remote) return JoinByNameElsewhere(peer, msg);
    if (it == rooms_.end()) return fail("room_not_found", "Game does not exist");
    Room& room = *it->second;
    if (!room.open) return fail("room_closed", "Game closed");
    if (static_cast<int>(room.members.size()) >= room.maxPlayers) return fail("room_full", "Game full");
    JoinRoom(peer, room, msg, false);
}

void Hub::JoinRandom(Peer& peer, const Json& msg) {
    if (peer.room) return SendError(peer.conn, msg, "already_in_room", "leave the current room first");
    auto expectedField = GetObject(msg, "expected", false);
    if (!expectedField.ok() || (*expectedField && (*expectedField)->size() > kMaxProps))
        return SendError(peer.conn, msg, "invalid_field", "expected is an object of properties");
    static const Json kNone = Json::object();
    const Json& expected = *expectedField ? **expectedField : kNone;
    auto maxPlayers = GetOptInt(msg, "max_players", 0, kMaxPlayersCap, 0);
    if (!maxPlayers.ok()) return SendError(peer.conn, msg, "invalid_field", "max_players is 0 (any) to 16");

    // The rooms to look at are those of the rarest expected property (or every joinable room
    // of the version when nothing is expected); each is then checked against the rest. The
    // index holds only rooms with a free seat, oldest first, so rooms fill before new ones open.
    static const std::set<RoomKey> kEmpty;
    const std::set<RoomKey>* candidates = &kEmpty;
    if (auto all = joinable_.find(peer.version); all != joinable_.end()) candidates = &all->second;
    auto narrow = [&](const std::string& key, const std::string& value) {
        auto it = byProperty_.find({peer.version, key, value});
        const std::set<RoomKey>* set = it == byProperty_.end() ? &kEmpty : &it->second;
        if (set->size() < candidates->size()) candidates = set;
    };
    if (*maxPlayers != 0) narrow(kMaxPlayersKey, std::to_string(*maxPlayers));
    for (const auto& [k, v] : expected.items()) narrow(k, Dump(v));
    Room* best = nullptr;
    for (const auto& [order, room] : *candidates) {
        if (*maxPlayers != 0 && room->maxPlayers != *maxPlayers) continue;
        bool match = true;
        for (const auto& [k, v] : expected.items()) {
            auto p = room->props.find(k);
            if (p == room->props.end() || *p != v) {
                match = false;
                break;
            }
        }
        if (match) {
            best = room;
            break;
        }
    }
    if (best) return JoinRoom(peer, *best, msg, false);
    // A room on this node is taken first: its events never cross the broker.
    if (broker_ && !peer.conn->hubState->remote) return JoinRandomElsewhere(peer, msg);
    NoRandomMatch(peer, msg);
}

void Hub::NoRandomMatch(Peer& peer, const Json& msg) {
    auto create = GetObject(msg, "create_if_none", false);
    if (!create.ok()) return SendError(peer.conn, msg, "invalid_field", "create_if_none is room options");
    if (*create) return CreateRoom(peer, msg, **create);
    Reply(peer.conn, msg, Json{{"t", "join_failed"}, {"code", "no_match_found"}, {"message", "No match found"}});
}

bool Hub::TakeSeq(Peer& peer, std::int64_t seq) {
    if (seq == 0) return true;  // an event without a number is taken as it comes
    if (seq <= peer.lastSeq) {
        // Sent again after a resume, but the lost connection had delivered it.
        ++metrics_.eventsDuplicate;
        return false;
    }
    peer.lastSeq = seq;
    return true;
}

void Hub::RaiseEvent(Peer& peer, const Json& msg) {
    if (!peer.room) return SendError(peer.conn, msg, "not_in_room", "events are raised inside a room");
    auto seq = GetOptInt(msg, "seq", 1, kMaxEventSeq, 0);
    if (!seq.ok()) return SendError(peer.conn, msg, seq.error().code, "field \"seq\" is a positive integer");
    // A refused event counts as taken too: sent again, it would only be refused again.
    if (!TakeSeq(peer, *seq)) return;
    auto code = GetInt(msg, "code", 0, 255);
    if (!code.ok()) return SendError(peer.conn, msg, code.error().code, "field \"code\" is a byte (0 to 255)");
    static const Json kNoContent(nullptr);
    const auto found = msg.find("content");
    const EventContent content = ContentOf(found != msg.end() ? *found : kNoContent);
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
    if (DiceRefuses(peer, static_cast<int>(*code), msg)) return;
    if (RefereeRefuses(peer, static_cast<int>(*code), content, msg)) return;
    Relay(peer, static_cast<int>(*code), content);
}

bool Hub::RelayPlainEvent(Peer& peer, const PlainEvent& event) {
    if (!peer.room || event.code < 0 || event.code > 255) return false;
    const int code = static_cast<int>(event.code);
    if (CheckEvent(code, event.content, peer.userId)) return false;
    if (peer.room->dice && code == 50) return false;  // refused on the general path, which says why
    // A followed match's moves are judged on the general path, which can answer a refusal.
    if (peer.room->referee && MatchReferee::Judges(code)) return false;
    if (TakeSeq(peer, event.seq)) Relay(peer, code, event.content);
    return true;
}

void Hub::Relay(Peer& peer, int code, const EventContent& content) {
    // The busiest message of all: its frame is written out directly, not built as a document.
    Room& room = *peer.room;
    const std::int64_t rs = ++room.rs;
    metrics_.eventsRelayed +=
        Deliver(room, rs, std::make_shared<const std::string>(EventFrameText(peer.actor, code, content, rs)), peer.actor);
    DiceAfterEvent(room, code);
    RefereeAfterEvent(room, code);
}

void Hub::SetRoom(Peer& peer, const Json& msg) {
    if (!peer.room) return SendError(peer.conn, msg, "not_in_room", "not in a room");
    Room& room = *peer.room;
    auto openField = GetBool(msg, "open", room.open);
    auto visibleField = GetBool(msg, "visible", room.visible);
    if (!openField.ok()) return SendError(peer.conn, msg, "invalid_field", openField.error().message);
    if (!visibleField.ok()) return SendError(peer.conn, msg, "invalid_field", visibleField.error().message);
    const bool open = *openField, visible = *visibleField;
    if (open == room.open && visible == room.visible) return;
    bool listed = room.visible || visible;
    room.open = open;
    room.visible = visible;
    Reindex(room);
    Broadcast(room, Json{{"t", "room_changed"}, {"open", open}, {"visible", visible}}, 0);
    if (listed) MarkLobbyDirty(room.version);
}

void Hub::Broadcast(Room& room, Json frame, int exceptActor) {
    const std::int64_t rs = ++room.rs;
    frame["rs"] = rs;
    Deliver(room, rs, std::make_shared<const std::string>(Dump(frame)), exceptActor);
}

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
    const std::size_t bytes = text->size();
    room.history.push_back({rs, exceptActor, std::move(text), SteadyMs()});
    room.historyBytes += bytes;
    budget_.history += bytes;
    TrimHistory(room);
    return delivered;
}

void Hub::PopHistory(Room& room) {
    const std::size_t bytes = room.history.front().frame->size();
    room.history.pop_front();
    room.historyBytes -= bytes;
    budget_.history -= bytes;
}

void Hub::TrimHistory(Room& room) {
    // Bounded in frames and in bytes per room, and by the server's budget for everything kept
    // for clients: a member whose missed frames went cannot resume ("history_lost").
    const std::size_t before = room.history.size();
    auto overBytes = [&] { return room.historyBytes > config_.maxRoomHistoryBytes || budget_.Over(); };
    if (room.AnyInactive()) {
        while (!room.history.empty() && (room.history.size() > kHistoryWhilePaused || overBytes())) PopHistory(room);
    } else {
        // With everyone connected, keep what a silently dead socket may have swallowed before
        // the idle time-out notices it.
        const auto horizon = SteadyMs() - (config_.wsIdleTimeoutSeconds + 5) * 1000LL;
        while (!room.history.empty() &&
               (room.history.size() > kHistoryNormal || room.history.front().atMs < horizon || overBytes()))
            PopHistory(room);
    }
    metrics_.historyTrimmed += static_cast<std::int64_t>(before - room.history.size());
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

void Hub::Leave(Peer& peer, const char* reason) {
    Room* room = peer.room;
    if (!room) return;
    const int actor = peer.actor;
    std::erase_if(room->members, [&](const Room::Member& m) { return m.actor == actor; });
    peer.room = nullptr;
    peer.actor = 0;
    if (peer.pauseTimer) peer.pauseTimer->cancel();
    peer.pauseTimer.reset();
    UnsharePause(peer);
    RefereeMemberLeft(*room, peer.userId);
    DiceMemberLeft(*room, peer.userId);
    if (room->members.empty()) {
        if (room->visible) MarkLobbyDirty(room->version);
        Unindex(*room);
        if (broker_) UnshareRoom(*room);
        while (!room->history.empty()) PopHistory(*room);
        rooms_.erase({room->version, room->name});
        return;
    }
    Reindex(*room);
    Json left = {{"t", "player_left"}, {"actor", actor}, {"reason", reason}};
    if (room->publishUserIds) left["user_id"] = peer.userId;
    Broadcast(*room, left, 0);
    if (room->master == actor) ElectMaster(*room);
    if (room->visible) MarkLobbyDirty(room->version);
}

void Hub::Pause(const std::shared_ptr<Peer>& peer) {
    Room& room = *peer->room;
    auto* member = room.Find(peer->actor);
    if (member) member->active = false;
    Broadcast(room, Json{{"t", "player_paused"}, {"actor", peer->actor}}, peer->actor);
    if (room.master == peer->actor) ElectMaster(room);
    const auto allowance = std::chrono::milliseconds(static_cast<std::int64_t>(std::llround(peer->backgroundTimeout * 1000)));
    peer->pauseTimer = std::make_unique<RealtimeTimer>(io_, allowance);
    // The device may come back through any node: the directory tells them where the seat is.
    SharePause(*peer);
    std::weak_ptr<Peer> weak = peer;
    peer->pauseTimer->async_wait([this, weak](const boost::system::error_code& ec) {
        if (ec) return;  // cancelled by a resume or a leave
        auto p = weak.lock();
        if (!p || p->conn) return;
        Leave(*p, "timeout");
        byResumeToken_.erase(p->resumeToken);
    });
}

void Hub::Detach(RealtimeConnection* conn) {
    auto it = conns_.find(conn);
    if (it == conns_.end()) return;
    if (conn->authenticated) --authenticated_;
    conn->authenticated = false;
    if (auto peer = it->second->peer) {
        auto& list = byAccount_[peer->userId];
        std::erase(list, conn);
        if (list.empty()) byAccount_.erase(peer->userId);
        if (peer->conn == conn) peer->conn = nullptr;
    }
    if (it->second->tunnelNode != 0) tunnels_.erase(it->second->serial);
    conn->hubState = nullptr;
    conns_.erase(it);
}

void Hub::Closed(RealtimeConnection* conn, bool clean) {
    auto it = conns_.find(conn);
    if (it == conns_.end()) return;
    std::shared_ptr<Peer> peer = it->second->peer;
    if (it->second->tunnelNode != 0) TunnelClosed(conn, *it->second, clean);
    Detach(conn);
    if (!peer || peer->conn) return;  // never authenticated, or already resumed elsewhere
    LeaveLobby(*peer);
    if (peer->room && !clean && peer->backgroundTimeout > 0) {
        Pause(peer);
        return;
    }
    Leave(*peer, clean ? "left" : "disconnected");
    byResumeToken_.erase(peer->resumeToken);
}

Json Hub::RoomPage(const std::string& version, const std::string& after, std::size_t limit, std::string& next) const {
    Json rooms = Json::array();
    next.clear();
    for (auto it = listed_.upper_bound({version, after}); it != listed_.end() && it->first.first == version; ++it) {
        if (rooms.size() == limit) {
            next = rooms.back()["name"];
            break;
        }
        rooms.push_back(ListedRoomJson(*it->second));
    }
    return rooms;
}

void Hub::EnterLobby(Peer& peer, const Json& msg) {
    if (peer.room) return SendError(peer.conn, msg, "already_in_room", "leave the room to enter the lobby");
    auto limit = GetOptInt(msg, "limit", 1, kLobbyPageMax, kLobbyPageDefault);
    if (!limit.ok()) return SendError(peer.conn, msg, "invalid_field", "limit is 1 to 100 rooms");
    peer.inLobby = true;
    peer.lobbyPage = static_cast<std::size_t>(*limit);
    lobbies_[peer.version].insert(&peer);
    std::string next;
    Json rooms = RoomPage(peer.version, "", peer.lobbyPage, next);
    Reply(peer.conn, msg, Json{{"t", "lobby_joined"}, {"rooms", rooms}, {"next", next.empty() ? Json(nullptr) : Json(next)}});
}

void Hub::ListRooms(Peer& peer, const Json& msg) {
    auto after = GetOptString(msg, "after", 64);
    auto limit = GetOptInt(msg, "limit", 1, kLobbyPageMax, kLobbyPageDefault);
    if (!after.ok() || !limit.ok())
        return SendError(peer.conn, msg, "invalid_field", "list_rooms takes \"after\" (a room name) and \"limit\" (1 to 100)");
    std::string next;
    Json rooms = RoomPage(peer.version, *after, static_cast<std::size_t>(*limit), next);
    Reply(peer.conn, msg, Json{{"t", "room_page"}, {"rooms", rooms}, {"next", next.empty() ? Json(nullptr) : Json(next)}});
}

void Hub::CountPlayers(Peer& peer, const Json& msg) {
    auto key = GetOptString(msg, "key", 64);
    auto values = GetArray(msg, "values", false);
    const bool valuesOk = values.ok() && (!*values || ((*values)->size() <= kCountValuesMax &&
                          std::all_of((*values)->begin(), (*values)->end(), [](const Json& v) { return v.is_string(); })));
    if (!key.ok() || !valuesOk)
        return SendError(peer.conn, msg, "invalid_field",
                         "count_players takes \"key\" (a room property) and \"values\" (up to " +
                             std::to_string(kCountValuesMax) + " texts)");
    // People, not connections: an account on two devices counts once.
    std::set<std::string> online;
    for (const auto& [conn, state] : conns_)
        if (state->peer && state->peer->version == peer.version) online.insert(state->peer->userId);
    Json counts = Json::object();
    if (*values && !key->empty()) {
        for (const auto& v : **values) counts[v.get<std::string>()] = 0;
        for (const auto& [id, room] : rooms_) {
            if (room->version != peer.version) continue;
            auto prop = room->props.find(*key);
            if (prop == room->props.end() || !prop->is_string() || !counts.contains(prop->get<std::string>())) continue;
            counts[prop->get<std::string>()] = counts[prop->get<std::string>()].get<int>() +
                                               static_cast<int>(room->members.size());
        }
    }
    Reply(peer.conn, msg, Json{{"t", "player_count"}, {"online", online.size()}, {"in_rooms", counts}});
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
        if (members == lobbies_.end()) continue;
        // Each member gets the first page of the size it asked for; further pages on request.
        std::map<std::size_t, std::shared_ptr<const std::string>> frames;
        for (Peer* p : members->second) {
            if (!p->conn) continue;
            auto& frame = frames[p->lobbyPage];
            if (!frame) {
                std::string next;
                Json rooms = RoomPage(version, "", p->lobbyPage, next);
                frame = std::make_shared<const std::string>(
                    Dump(Json{{"t", "room_list"}, {"rooms", rooms}, {"next", next.empty() ? Json(nullptr) : Json(next)}}));
            }
            p->conn->Send(frame);
        }
    }
    dirtyLobbies_.clear();
}

void Hub::CloseSessions(const std::function<bool(const Peer&)>& ended) {
    std::vector<RealtimeConnection*> closing;
    for (const auto& [conn, cs] : conns_) {
        if (cs->peer && ended(*cs->peer)) closing.push_back(conn);
    }
    for (auto* conn : closing) {
        auto it = conns_.find(conn);
        if (it == conns_.end()) continue;
        std::shared_ptr<Peer> peer = it->second->peer;
        // The seat goes with the session: no resume may bring it back.
        Detach(conn);
        LeaveLobby(*peer);
        Leave(*peer, "logged_out");
        byResumeToken_.erase(peer->resumeToken);
        conn->Close(4001, "session ended");
    }
    // Paused seats of the session (no connection now) go too.
    std::vector<std::shared_ptr<Peer>> paused;
    for (const auto& [token, peer] : byResumeToken_) {
        if (!peer->conn && ended(*peer)) paused.push_back(peer);
    }
    for (auto& peer : paused) {
        Leave(*peer, "logged_out");
        byResumeToken_.erase(peer->resumeToken);
    }
}

void Hub::EndSession(const std::string& sessionHash) {
    EndSessionHere(sessionHash);
    if (broker_) broker_->ToAll("S|" + std::to_string(broker_->node()) + "|" + sessionHash);
}

void Hub::EndAccount(const std::string& accountId) {
    EndAccountHere(accountId);
    if (broker_) broker_->ToAll("A|" + std::to_string(broker_->node()) + "|" + accountId);
}

void Hub::EndSessionHere(const std::string& sessionHash) {
    CloseSessions([&](const Peer& p) { return p.sessionHash == sessionHash; });
}

void Hub::EndAccountHere(const std::string& accountId) {
    CloseSessions([&](const Peer& p) { return p.userId == accountId; });
}

void Hub::Shutdown() {
    lobbyTimer_.cancel();
    if (clusterTimer_) clusterTimer_->cancel();
    std::vector<RealtimeConnection*> all;
    for (const auto& [conn, cs] : conns_) all.push_back(conn);
    for (auto* conn : all) conn->Close(1001, "server shutting down");
}

}  // namespace ludo::server
