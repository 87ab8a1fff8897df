// The room service across nodes. A room lives on the node where it was made (its home); a
// member whose socket is on another node reaches it through a tunnel over the broker: that
// node forwards the member's room messages home, and home publishes the room's frames for the
// member back. Members on the room's own node never touch the broker. See docs/scale-out.md.
//
// Messages between nodes, fields split by '|' (the last one is raw text):
//   O|from|tunnel|{json}      open a tunnel: who the member is and the message that opened it
//   I|from|tunnel|seq|text    a member's message, to the room's node
//   X|from|tunnel|clean       the member's socket closed
//   B|from|tunnel|text        a message that came after the tunnel ended, back to its node
//   F|from|tunnel|seq|frame   a frame for the member, from the room's node
//   C|from|tunnel|code|reason close the member's socket
//   U|from|tunnel|refused     the tunnel ended (the member left the room, or a random join was
//                             refused)
//   P|from|account|id|payload a push message stored (to all nodes)
//   S|from|session            a session ended (to all nodes)
//   A|from|account            an account's sessions ended (to all nodes)
#include <spdlog/spdlog.h>

#include <charconv>
#include <cmath>
#include <set>

#include "server/auth/Crypto.h"
#include "server/cluster/Broker.h"
#include "server/core/Log.h"
#include "server/realtime/Hub.h"
#include "server/realtime/HubState.h"
#include "server/realtime/RoomEvents.h"

namespace ludo::server {

namespace {

// The oldest joinable room of another live node whose properties hold every expected one.
constexpr const char* kFindRandomScript = R"lua(
local expected = cjson.decode(ARGV[2])
local maxPlayers = tonumber(ARGV[3])
local self = tonumber(ARGV[4])
local names = redis.call('ZRANGE', KEYS[1], 0, 199)
for _, name in ipairs(names) do
  local text = redis.call('GET', ARGV[1] .. 'room:' .. ARGV[5] .. ':' .. name)
  if not text then
    redis.call('ZREM', KEYS[1], name)
  else
    local room = cjson.decode(text)
    if room.n ~= self and (maxPlayers == 0 or room.mp == maxPlayers)
        and redis.call('EXISTS', ARGV[1] .. 'alive:' .. room.n) == 1 then
      local match = true
      for k, v in pairs(expected) do
        if room.p[k] ~= v then match = false break end
      end
      if match then return {name, tostring(room.n)} end
    end
  end
end
return false
)lua";

// The live node of a room, by its directory entry.
constexpr const char* kFindRoomScript = R"lua(
local text = redis.call('GET', KEYS[1])
if not text then return false end
local room = cjson.decode(text)
if redis.call('EXISTS', ARGV[1] .. 'alive:' .. room.n) == 0 then return false end
return tostring(room.n)
)lua";

// The live node that keeps a paused seat.
constexpr const char* kFindSeatScript = R"lua(
local node = redis.call('GET', KEYS[1])
if not node then return false end
if redis.call('EXISTS', ARGV[1] .. 'alive:' .. node) == 0 then return false end
return node
)lua";

// Splits the first `n` '|'-separated fields off `text`; the rest is the last element.
bool Split(std::string_view text, std::size_t n, std::vector<std::string_view>& out) {
    out.clear();
    for (std::size_t i = 0; i < n; ++i) {
        auto bar = text.find('|');
        if (bar == std::string_view::npos) return false;
        out.push_back(text.substr(0, bar));
        text.remove_prefix(bar + 1);
    }
    out.push_back(text);
    return true;
}

template <class T>
bool Number(std::string_view s, T& v) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size();
}

std::string Head(char kind, int node, std::uint64_t tunnel) {
    std::string s(1, kind);
    s += '|';
    s += std::to_string(node);
    s += '|';
    s += std::to_string(tunnel);
    s += '|';
    return s;
}

// Messages a tunnelled connection still has answered by its own node.
bool ServedHere(std::string_view type) {
    return type == "ping" || type == "push_ack" || type == "hello" || type == "list_rooms" || type == "count_players" ||
           type == "leave_lobby";
}

}  // namespace

void RemoteConnection::Send(std::shared_ptr<const std::string> frame) {
    if (closing || !hub_.broker_) return;
    std::string m = Head('F', hub_.broker_->node(), tunnel_);
    m += std::to_string(++sent);
    m += '|';
    m += *frame;
    hub_.broker_->ToNode(node_, std::move(m));
}

void RemoteConnection::Close(std::uint16_t code, const std::string& reason) {
    if (closing) return;
    closing = true;
    if (hub_.broker_)
        hub_.broker_->ToNode(
            node_, Head('C', hub_.broker_->node(), tunnel_) + std::to_string(code) + "|" + reason);
    // As a socket's close: the hub hears of it after the caller is done with the connection.
    boost::asio::post(
        hub_.io_, [hub = &hub_, node = node_, tunnel = tunnel_] { hub->DropRemote(node, tunnel); });
}

void Hub::JoinCluster(Broker* broker) {
    broker_ = broker;
    broker->onMessage = [this](std::string_view payload) {
        try {
            FromBroker(payload);
        } catch (const std::exception& e) {
            ++metrics_.handlerErrors;
            spdlog::error("cluster message failed error={}", LogValue(e.what()));
        }
    };
    broker->onUp = [this] { BrokerUp(); };
    broker->onDown = [this] { BrokerDown(); };
    clusterTimer_ = std::make_unique<RealtimeTimer>(io_);
    ClusterTick();
}

std::string Hub::RoomKeyName(const std::string& version, const std::string& name) const {
    return broker_->Key("room:" + version + ":" + name);
}

void Hub::FromBroker(std::string_view payload) {
    if (payload.size() < 2 || payload[1] != '|') return;
    const char kind = payload[0];
    std::vector<std::string_view> f;
    int from = 0;
    std::uint64_t tunnel = 0, seq = 0;
    switch (kind) {
        case 'P': {
            std::int64_t id = 0;
            if (!Split(payload.substr(2), 3, f) || !Number(f[0], from) || !Number(f[2], id)) return;
            if (from != broker_->node()) DeliverPushHere(std::string(f[1]), id, std::string(f[3]));
            return;
        }
        case 'S':
        case 'A':
            if (!Split(payload.substr(2), 1, f) || !Number(f[0], from) || from == broker_->node())
                return;
            if (kind == 'S')
                EndSessionHere(std::string(f[1]));
            else
                EndAccountHere(std::string(f[1]));
            return;
        default:
            break;
    }
    if (!Split(payload.substr(2), 2, f) || !Number(f[0], from) || !Number(f[1], tunnel)) return;
    const std::string_view rest = f[2];
    switch (kind) {
        case 'O':
            return RemoteOpen(from, tunnel, rest);
        case 'I':
        case 'F': {
            std::vector<std::string_view> g;
            if (!Split(rest, 1, g) || !Number(g[0], seq)) return;
            if (kind == 'I') return RemoteInput(from, tunnel, seq, g[1]);
            return TunnelFrame(from, tunnel, seq, g[1]);
        }
        case 'X':
            return RemoteClosed(from, tunnel, rest == "1");
        case 'C': {
            std::vector<std::string_view> g;
            std::uint16_t code = 0;
            if (!Split(rest, 1, g) || !Number(g[0], code)) return;
            return TunnelClose(tunnel, code, g[1]);
        }
        case 'U':
            return TunnelEnded(tunnel, rest == "1");
        case 'B': {
            auto it = tunnels_.find(tunnel);
            RealtimeConnection* conn = nullptr;
            if (it != tunnels_.end())
                conn = it->second;
            else {
                for (auto& [c, cs] : conns_) {
                    if (cs->serial == tunnel) conn = c;
                }
            }
            if (conn) Received(conn, rest);
            return;
        }
        default:
            return;
    }
}

// ---- The member's node: the socket is here, its room elsewhere.

bool Hub::ForwardToHome(RealtimeConnection* conn, ConnState& cs, std::string_view text) {
    PlainEvent plain;
    if (!ScanPlainEvent(text, plain)) {
        auto msg = ParseObject(text);
        if (!msg.ok()) return false;  // answered here as any bad frame
        auto t = msg->find("t");
        if (t == msg->end() || !t->is_string() || ServedHere(t->get_ref<const std::string&>()))
            return false;
    }
    if (!cs.bucket.Take(clock_.NowMs())) {
        RateLimited(conn, cs, Json{{"t", "event"}}, clock_.NowMs());
        return true;
    }
    std::string m = Head('I', broker_->node(), cs.serial);
    m += std::to_string(++cs.tunnelSent);
    m += '|';
    m += text;
    broker_->ToNode(cs.tunnelNode, std::move(m));
    ++metrics_.clusterForwarded;
    return true;
}

void Hub::OpenTunnel(RealtimeConnection* conn, ConnState& cs, int node, char kind,
                     std::string_view text) {
    const Peer& peer = *cs.peer;
    cs.tunnelNode = node;
    cs.tunnelSent = cs.tunnelReceived = 0;
    tunnels_[cs.serial] = conn;
    Json body = {{"k", std::string(1, kind)},    {"u", peer.userId},
                 {"s", peer.sessionHash},        {"v", peer.version},
                 {"bt", peer.backgroundTimeout}, {"rt", peer.resumeToken},
                 {"m", std::string(text)}};
    broker_->ToNode(node, Head('O', broker_->node(), cs.serial) + Dump(body));
    ++metrics_.clusterTunnels;
}

void Hub::EndTunnel(RealtimeConnection*, ConnState& cs) {
    tunnels_.erase(cs.serial);
    cs.tunnelNode = 0;
    cs.tunnelRequest.clear();
}

void Hub::TunnelClosed(RealtimeConnection* conn, ConnState& cs, bool clean) {
    if (broker_)
        broker_->ToNode(cs.tunnelNode, Head('X', broker_->node(), cs.serial) + (clean ? "1" : "0"));
    EndTunnel(conn, cs);
}

void Hub::TunnelFrame(int from, std::uint64_t tunnel, std::uint64_t seq, std::string_view frame) {
    auto it = tunnels_.find(tunnel);
    if (it == tunnels_.end()) {
        // This node ended the tunnel while the room's node was not heard (it was slow or cut
        // off): that node learns the member is gone, and its seat waits for a resume there.
        if (endedTunnels_.size() > 10000) endedTunnels_.clear();
        if (endedTunnels_.insert({from, tunnel}).second)
            broker_->ToNode(from, Head('X', broker_->node(), tunnel) + "0");
        return;
    }
    RealtimeConnection* conn = it->second;
    ConnState& cs = *conn->hubState;
    if (seq != cs.tunnelReceived + 1) {
        // A frame of the room went missing between the nodes: the member resumes, and its
        // room sends again what it missed, in order.
        ++metrics_.clusterGaps;
        spdlog::warn("room link lost a frame tunnel={} expected={} got={}", tunnel,
                     cs.tunnelReceived + 1, seq);
        TunnelClosed(conn, cs, false);
        conn->Close(1012, "room link lost; resume");
        return;
    }
    cs.tunnelReceived = seq;
    conn->Send(std::make_shared<const std::string>(frame));
}

void Hub::TunnelClose(std::uint64_t tunnel, std::uint16_t code, std::string_view reason) {
    auto it = tunnels_.find(tunnel);
    if (it == tunnels_.end()) return;
    RealtimeConnection* conn = it->second;
    EndTunnel(conn, *conn->hubState);
    conn->Close(code, std::string(reason));
}

void Hub::TunnelEnded(std::uint64_t tunnel, bool refused) {
    auto it = tunnels_.find(tunnel);
    if (it == tunnels_.end()) return;
    RealtimeConnection* conn = it->second;
    ConnState& cs = *conn->hubState;
    const std::string request = cs.tunnelRequest;
    EndTunnel(conn, cs);
    if (!refused || !cs.peer) return;
    // The room filled or closed before the member arrived: go on as if none had been found.
    auto msg = ParseObject(request);
    if (msg.ok()) NoRandomMatch(*cs.peer, *msg);
}

void Hub::JoinByNameElsewhere(Peer& peer, const Json& msg) {
    const std::string name = msg["name"].get<std::string>();
    std::weak_ptr<Peer> weak = byResumeToken_.at(peer.resumeToken);
    const std::uint64_t serial = peer.conn->hubState->serial;
    broker_->Command(
        {"EVAL", kFindRoomScript, "1", RoomKeyName(peer.version, name), broker_->Key("")},
        [this, weak, serial, msg](const RedisReply& r) {
            auto p = weak.lock();
            if (!p || !p->conn || !p->conn->hubState || p->conn->hubState->serial != serial ||
                p->room || p->conn->hubState->tunnelNode != 0)
                return;
            int node = 0;
            if (r.failed())
                return SendError(p->conn, msg, "storage_unavailable",
                                 "the room directory cannot be reached now; try again");
            if (r.type != RedisReply::Type::Bulk || !Number(std::string_view(r.str), node) ||
                node == broker_->node())
                return Reply(p->conn, msg,
                             Json{{"t", "join_failed"},
                                  {"code", "room_not_found"},
                                  {"message", "Game does not exist"}});
            OpenTunnel(p->conn, *p->conn->hubState, node, 'j', Dump(msg));
        });
}

void Hub::JoinRandomElsewhere(Peer& peer, const Json& msg) {
    static const Json kNone = Json::object();
    const Json& expected = msg.contains("expected") ? msg["expected"] : kNone;
    const int maxPlayers = msg.contains("max_players") ? msg["max_players"].get<int>() : 0;
    std::weak_ptr<Peer> weak = byResumeToken_.at(peer.resumeToken);
    const std::uint64_t serial = peer.conn->hubState->serial;
    broker_->Command(
        {"EVAL", kFindRandomScript, "1", broker_->Key("joinable:" + peer.version), broker_->Key(""),
         Dump(expected.empty() ? Json::object() : expected), std::to_string(maxPlayers),
         std::to_string(broker_->node()), peer.version},
        [this, weak, serial, msg](const RedisReply& r) {
            auto p = weak.lock();
            if (!p || !p->conn || !p->conn->hubState || p->conn->hubState->serial != serial ||
                p->room || p->conn->hubState->tunnelNode != 0)
                return;
            int node = 0;
            if (r.type == RedisReply::Type::Array && r.elements.size() == 2 &&
                Number(std::string_view(r.elements[1].str), node) && node != broker_->node()) {
                Json request = msg;
                request["name"] = r.elements[0].str;
                ConnState& cs = *p->conn->hubState;
                OpenTunnel(p->conn, cs, node, 'r', Dump(request));
                cs.tunnelRequest = Dump(msg);
                return;
            }
            // None elsewhere, or the directory cannot say: this node makes the room.
            NoRandomMatch(*p, msg);
        });
}

void Hub::ResumeElsewhere(RealtimeConnection* conn, ConnState& cs, const Json& msg,
                          const std::string& userId, const std::string& sessionHash,
                          const std::string& resumeToken) {
    if (!broker_->Up())
        return SendError(conn, msg, "storage_unavailable",
                         "paused seats cannot be looked up now; say hello again");
    cs.helloPending = true;
    broker_->Command(
        {"EVAL", kFindSeatScript, "1", broker_->Key("seat:" + resumeToken), broker_->Key("")},
        [this, conn, serial = cs.serial, msg, userId, sessionHash,
         resumeToken](const RedisReply& r) {
            auto it = conns_.find(conn);
            if (it == conns_.end() || it->second->serial != serial) return;
            ConnState& state = *it->second;
            state.helloPending = false;
            int node = 0;
            if (r.failed()) {
                SendError(conn, msg, "storage_unavailable",
                          "paused seats cannot be looked up now; say hello again");
            } else if (r.type != RedisReply::Type::Bulk || !Number(std::string_view(r.str), node) ||
                       node == broker_->node()) {
                Reply(conn, msg,
                      Json{{"t", "resume_failed"},
                           {"code", "unknown_session"},
                           {"message", "the paused seat is gone (time-out or left)"}});
            } else {
                // The seat's node answers the resume; this node keeps the socket and its pushes.
                auto peer = std::make_shared<Peer>();
                peer->userId = userId;
                peer->version = msg["version"].get<std::string>();
                peer->backgroundTimeout = msg.value("background_timeout", 0.0);
                peer->resumeToken = resumeToken;
                peer->sessionHash = sessionHash;
                peer->conn = conn;
                state.peer = peer;
                conn->authenticated = true;
                ++authenticated_;
                byAccount_[userId].push_back(conn);
                byResumeToken_[resumeToken] = peer;
                OpenTunnel(conn, state, node, 'h', Dump(msg));
                store_.FetchPending(userId, [this, conn, serial](std::vector<StoredPush> list) {
                    auto c = conns_.find(conn);
                    if (c == conns_.end() || c->second->serial != serial) return;
                    for (const auto& p : list) {
                        if (!c->second->pushSent.insert(p.id).second) continue;
                        conn->Send(std::make_shared<const std::string>(
                            R"({"t":"push","id":)" + std::to_string(p.id) + R"(,"message":)" +
                            p.payload + "}"));
                        ++metrics_.pushDelivered;
                    }
                });
            }
            ReplayWaiting(conn, serial);
        });
}

// ---- The room's node: members from elsewhere.

void Hub::RemoteOpen(int from, std::uint64_t tunnel, std::string_view bodyText) {
    auto body = ParseObject(bodyText);
    if (!body.ok()) return;
    const Json& b = *body;
    const std::string kind = b.value("k", ""), text = b.value("m", "");
    auto msg = ParseObject(text);
    if (!msg.ok()) return;
    DropRemote(from, tunnel);
    auto owned = std::make_unique<RemoteConnection>(*this, from, tunnel);
    RemoteConnection* rc = owned.get();
    remotes_[{from, tunnel}] = std::move(owned);
    Opened(rc);
    ConnState& cs = *rc->hubState;
    cs.remote = true;
    // The member's node checked its room token and session; nodes trust each other.
    if (kind == "h") {
        FinishHello(rc, cs, *msg, b.value("u", ""), b.value("s", ""));
        return AfterRemoteInput(rc);
    }
    auto peer = std::make_shared<Peer>();
    peer->userId = b.value("u", "");
    peer->sessionHash = b.value("s", "");
    peer->version = b.value("v", "");
    peer->backgroundTimeout = b.value("bt", 0.0);
    peer->resumeToken = b.value("rt", "");
    peer->conn = rc;
    cs.peer = peer;
    rc->authenticated = true;
    ++authenticated_;
    byResumeToken_[peer->resumeToken] = peer;
    if (kind == "r") {
        auto room = rooms_.find({peer->version, (*msg).value("name", "")});
        if (room == rooms_.end() || !room->second->indexed) {
            broker_->ToNode(from, Head('U', broker_->node(), tunnel) + "1");
            byResumeToken_.erase(peer->resumeToken);
            Detach(rc);
            remotes_.erase({from, tunnel});
            return;
        }
        JoinRoom(*peer, *room->second, *msg, false);
    } else {
        Handle(rc, cs, *msg);
    }
    AfterRemoteInput(rc);
}

void Hub::RemoteInput(int from, std::uint64_t tunnel, std::uint64_t seq, std::string_view text) {
    auto it = remotes_.find({from, tunnel});
    if (it == remotes_.end() || it->second->closing) {
        // The member left its room here just before: its node answers the message itself.
        broker_->ToNode(from, Head('B', broker_->node(), tunnel) + std::string(text));
        return;
    }
    RemoteConnection* rc = it->second.get();
    if (seq != rc->received + 1) {
        ++metrics_.clusterGaps;
        spdlog::warn("room link lost a message tunnel={} expected={} got={}", tunnel,
                     rc->received + 1, seq);
        rc->Close(1012, "room link lost; resume");
        return;
    }
    rc->received = seq;
    Received(rc, text);
    AfterRemoteInput(rc);
}

void Hub::AfterRemoteInput(RemoteConnection* rc) {
    auto it = remotes_.find({rc->node(), rc->tunnel()});
    if (it == remotes_.end() || it->second.get() != rc || rc->closing) return;
    auto cs = conns_.find(rc);
    if (cs == conns_.end()) return DropRemote(rc->node(), rc->tunnel());
    auto peer = cs->second->peer;
    if (peer && peer->room) return;
    // Out of the room (left, or never got in): the member is its own node's again.
    broker_->ToNode(rc->node(), Head('U', broker_->node(), rc->tunnel()) + "0");
    if (peer) {
        auto token = byResumeToken_.find(peer->resumeToken);
        if (token != byResumeToken_.end() && token->second == peer) byResumeToken_.erase(token);
    }
    Detach(rc);
    remotes_.erase(it);
}

void Hub::RemoteClosed(int from, std::uint64_t tunnel, bool clean) {
    auto it = remotes_.find({from, tunnel});
    if (it == remotes_.end()) return;
    it->second->closing = true;
    Closed(it->second.get(), clean);
    remotes_.erase({from, tunnel});
}

void Hub::DropRemote(int from, std::uint64_t tunnel) {
    auto it = remotes_.find({from, tunnel});
    if (it == remotes_.end()) return;
    std::unique_ptr<RemoteConnection> rc = std::move(it->second);
    remotes_.erase(it);
    rc->closing = true;
    // A member whose node is gone is a device that dropped: its seat waits for a resume.
    if (conns_.count(rc.get())) Closed(rc.get(), false);
}

// ---- The directory.

void Hub::ShareRoom(const Room& room) {
    Json entry = {{"n", broker_->node()}, {"mp", room.maxPlayers}, {"p", room.props}};
    broker_->Command({"SET", RoomKeyName(room.version, room.name), Dump(entry)});
    ShareIndex(room);
}

void Hub::ShareIndex(const Room& room) {
    const std::string key = broker_->Key("joinable:" + room.version);
    if (room.indexed)
        broker_->Command({"ZADD", key, "NX", std::to_string(clock_.NowMs()), room.name});
    else
        broker_->Command({"ZREM", key, room.name});
}

void Hub::UnshareRoom(const Room& room) {
    broker_->Command({"DEL", RoomKeyName(room.version, room.name)});
    broker_->Command({"ZREM", broker_->Key("joinable:" + room.version), room.name});
}

void Hub::ClaimRoom(Peer& peer, const Json& msg, std::unique_ptr<Room> room) {
    Json entry = {{"n", broker_->node()}, {"mp", room->maxPlayers}, {"p", room->props}};
    const std::string key = RoomKeyName(room->version, room->name);
    std::weak_ptr<Peer> weak = byResumeToken_.at(peer.resumeToken);
    const std::uint64_t serial = peer.conn->hubState->serial;
    auto shared = std::make_shared<std::unique_ptr<Room>>(std::move(room));
    broker_->Command({"SET", key, Dump(entry), "NX"},
                     [this, weak, serial, msg, shared](const RedisReply& r) {
                         auto p = weak.lock();
                         if (!p || !p->conn || !p->conn->hubState ||
                             p->conn->hubState->serial != serial || p->room) {
                             if (r.type == RedisReply::Type::Simple) UnshareRoom(**shared);
                             return;
                         }
                         if (r.nil())
                             return Reply(p->conn, msg,
                                          Json{{"t", "create_failed"},
                                               {"code", "room_exists"},
                                               {"message", "a room with this name exists"}});
                         // Without the directory the room is still made here; it is shared once
                         // Redis is back.
                         FinishCreate(*p, msg, std::move(*shared));
                     });
}

void Hub::SharePause(Peer& peer) {
    if (!broker_ || !peer.room) return;
    peer.resumeShared = true;
    broker_->Command({"SET", broker_->Key("seat:" + peer.resumeToken),
                      std::to_string(broker_->node()), "EX",
                      std::to_string(static_cast<long long>(std::ceil(peer.backgroundTimeout)) + 10)});
}

void Hub::UnsharePause(Peer& peer) {
    if (!broker_ || !peer.resumeShared) return;
    peer.resumeShared = false;
    broker_->Command({"DEL", broker_->Key("seat:" + peer.resumeToken)});
}

// ---- Links lost and found.

void Hub::BrokerUp() {
    // Redis may have restarted empty: the directory learns this node's rooms and seats again.
    for (const auto& [key, room] : rooms_) ShareRoom(*room);
    for (const auto& [token, peer] : byResumeToken_) {
        if (peer->room && !peer->conn) SharePause(*peer);
    }
}

void Hub::BrokerDown() {
    // What was in flight between the nodes may be lost: every tunnel ends. Members here resume
    // (close 1012) and get again what they missed; members of our rooms from elsewhere pause.
    std::vector<RealtimeConnection*> tunnelled;
    for (const auto& [tunnel, conn] : tunnels_) tunnelled.push_back(conn);
    for (auto* conn : tunnelled) {
        EndTunnel(conn, *conn->hubState);
        conn->Close(1012, "room link lost; resume");
    }
    std::vector<std::pair<int, std::uint64_t>> remote;
    for (const auto& [key, rc] : remotes_) remote.push_back(key);
    for (const auto& [node, tunnel] : remote) DropRemote(node, tunnel);
}

void Hub::ClusterTick() {
    std::set<int> nodes;
    for (const auto& [tunnel, conn] : tunnels_) nodes.insert(conn->hubState->tunnelNode);
    for (const auto& [key, rc] : remotes_) nodes.insert(key.first);
    if (!nodes.empty() && broker_->Up()) {
        broker_->FindDead({nodes.begin(), nodes.end()}, [this](std::vector<int> dead) {
            for (int node : dead) {
                spdlog::warn("node stopped answering node={}", node);
                std::vector<RealtimeConnection*> tunnelled;
                for (const auto& [tunnel, conn] : tunnels_) {
                    if (conn->hubState->tunnelNode == node) tunnelled.push_back(conn);
                }
                // Their rooms went with the node: a resume answers unknown_session.
                for (auto* conn : tunnelled) {
                    EndTunnel(conn, *conn->hubState);
                    conn->Close(1012, "the room's server went away");
                }
                std::vector<std::uint64_t> remote;
                for (const auto& [key, rc] : remotes_) {
                    if (key.first == node) remote.push_back(key.second);
                }
                for (auto tunnel : remote) DropRemote(node, tunnel);
            }
        });
    }
    clusterTimer_->expires_after(std::chrono::milliseconds(Broker::kHeartbeatMs));
    clusterTimer_->async_wait([this](const boost::system::error_code& ec) {
        if (!ec) ClusterTick();
    });
}

}  // namespace ludo::server
