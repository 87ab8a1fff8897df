#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <boost/asio/io_context.hpp>

#include "server/core/Clock.h"
#include "server/core/Config.h"
#include "server/core/Json.h"
#include "server/core/Metrics.h"
#include "server/core/RateLimiter.h"
#include "server/core/TimerClock.h"
#include "server/core/PushRecord.h"
#include "server/realtime/RoomDice.h"
#include "server/realtime/RoomEvents.h"

namespace ludo::server {

struct RealtimeConnState;
class Broker;
class RemoteConnection;

// The bytes the realtime side holds for clients: what waits in connections' queues and what
// rooms keep for resumes, against one limit for the whole server. Network thread only.
struct BufferBudget {
    std::size_t limit = 0;
    std::size_t queued = 0;   // every connection's unsent frames
    std::size_t history = 0;  // every room's kept frames
    std::size_t used() const { return queued + history; }
    bool Over() const { return used() > limit; }
};

// One realtime socket as the hub sees it. Implemented by the WebSocket session.
class RealtimeConnection {
public:
    virtual ~RealtimeConnection() = default;
    // The hub's record of this connection while it knows it (from Opened to Closed), kept here
    // so that each message finds it without a lookup. Only the hub touches it.
    RealtimeConnState* hubState = nullptr;
    // Set by the hub once hello succeeded; the session gives a connection without it a deadline.
    bool authenticated = false;
    // Queues one text frame; frames leave in the order queued.
    virtual void Send(std::shared_ptr<const std::string> frame) = 0;
    // Sends the queued frames, then a close frame with this code; Closed() follows.
    virtual void Close(std::uint16_t code, const std::string& reason) = 0;
};

// What the room service needs from storage, reached from the network thread. Every call
// returns at once; the work runs on a worker thread and `done` runs on the network thread.
class RealtimeStore {
public:
    virtual ~RealtimeStore() = default;
    virtual void FetchPending(const std::string& accountId, std::function<void(std::vector<StoredPush>)> done) = 0;
    virtual void Ack(const std::string& accountId, std::vector<std::int64_t> ids) = 0;
    // Whether the session with this token hash still lasts; `failed` when storage could not say.
    virtual void SessionAlive(const std::string& sessionHash, std::function<void(bool alive, bool failed)> done) = 0;
    // Keeps a match's dice with its record, for members who left before the reveal.
    virtual void KeepDiceRecord(DiceRecord record) { (void)record; }
};

// The room service: connections, the lobby, rooms and their members, raised events, pauses
// and resumes, and push delivery to connected devices. Runs on the network thread only: every
// method must be called there, so no state is locked. No message makes it throw: what escapes
// a handler is logged and answered with an "internal_error".
class Hub {
public:
    Hub(boost::asio::io_context& io, const ServerConfig& config, Metrics& metrics, const Clock& clock,
        std::string tokenKey, RealtimeStore& store, BufferBudget& budget);
    ~Hub();

    void Opened(RealtimeConnection* conn);
    void Received(RealtimeConnection* conn, std::string_view text) noexcept;
    // `clean`: the client closed normally (it left); otherwise a paused or lost device keeps its
    // seat for its background time-out.
    void Closed(RealtimeConnection* conn, bool clean);

    // A push message stored for `accountId`: sent to its connected devices now (on every node).
    void DeliverPush(const std::string& accountId, std::int64_t id, const std::string& payload);
    // A session ended (log-out), or every session of an account (password reset): their
    // connections are closed (4001) and their seats given up.
    void EndSession(const std::string& sessionHash);
    void EndAccount(const std::string& accountId);

    // Closes every connection with "going away" (server shutdown).
    void Shutdown();

    // Joins this node to the others of its cluster (before the first connection; the broker
    // outlives the hub). Without it the hub serves one node alone, with no broker traffic.
    void JoinCluster(Broker* broker);

    std::size_t RoomCount() const { return rooms_.size(); }
    std::size_t ConnectionCount() const { return conns_.size(); }
    // Connections that have not said hello successfully (yet).
    std::size_t UnauthenticatedCount() const { return conns_.size() - authenticated_; }

private:
    friend struct RealtimeConnState;
    friend class RemoteConnection;
    struct Room;
    struct Peer;
    using ConnState = RealtimeConnState;
    struct HistoryEntry {
        std::int64_t rs;
        int sender;  // actor, 0 for the service's own notices
        std::shared_ptr<const std::string> frame;
        std::int64_t atMs;
    };
    using RoomKey = std::pair<std::uint64_t, Room*>;  // (creation order, room): oldest first

    void ReceivedUnguarded(RealtimeConnection* conn, ConnState& cs, std::string_view text);
    void Handle(RealtimeConnection* conn, ConnState& cs, const Json& msg);
    void Hello(RealtimeConnection* conn, ConnState& cs, const Json& msg);
    Result<double> ReadBackgroundTimeout(const Json& msg) const;
    // The rest of a hello once storage said whether its session still lasts.
    void FinishHello(RealtimeConnection* conn, ConnState& cs, const Json& msg, const std::string& userId,
                     const std::string& sessionHash);
    void CloseSessions(const std::function<bool(const Peer&)>& ended);
    void CreateRoom(Peer& peer, const Json& msg, const Json& options);
    void JoinRoom(Peer& peer, Room& room, const Json& msg, bool created);
    void JoinRandom(Peer& peer, const Json& msg);
    void JoinByName(Peer& peer, const Json& msg);
    void RaiseEvent(Peer& peer, const Json& msg);
    // Relays an event read by ScanPlainEvent when it is in order; false when it needs an error
    // answer (the general path gives that).
    bool RelayPlainEvent(Peer& peer, const PlainEvent& event);
    void Relay(Peer& peer, int code, const EventContent& content);

    // The dice of rooms made with "server_dice" (HubDice.cpp, docs/fair-dice.md).
    // True when the room refuses this event (a device's own roll); the sender is told.
    bool DiceRefuses(Peer& peer, int code, const Json& msg);
    void DiceAfterEvent(Room& room, int code);
    Room* DiceRoom(Peer& peer, const Json& msg);
    void DiceContribute(Peer& peer, const Json& msg);
    void DiceRoll(Peer& peer, const Json& msg);
    void DiceReveal(Peer& peer, const Json& msg);
    void DiceMemberLeft(Room& room, const std::string& userId);
    void RevealDice(Room& room);
    // The match followed with the rules in rooms with server dice (HubReferee.cpp): true when the
    // rules refuse this event or roll request now; the sender is told and nothing is relayed.
    bool RefereeRefuses(Peer& peer, int code, const EventContent& content, const Json& msg);
    bool RefereeRefusesRoll(Peer& peer, Room& room, const std::string& seat, const Json& msg);
    void RefereeRolled(Room& room, int value);
    // A start (a match begins: its set-up is read), or a computer seat added.
    void RefereeAfterEvent(Room& room, int code);
    void RefereeMemberLeft(Room& room, const std::string& userId);
    // Whether an event with this sequence number (0: none) is new from this member; notes it.
    bool TakeSeq(Peer& peer, std::int64_t seq);
    void RateLimited(RealtimeConnection* conn, ConnState& cs, const Json& msg, std::int64_t now);
    void SetRoom(Peer& peer, const Json& msg);
    void Leave(Peer& peer, const char* reason);
    void Pause(const std::shared_ptr<Peer>& peer);
    void EnterLobby(Peer& peer, const Json& msg);
    void LeaveLobby(Peer& peer);
    void ListRooms(Peer& peer, const Json& msg);
    // The people of this app version connected to this node, and those in rooms whose property
    // `key` has each of the given values.
    void CountPlayers(Peer& peer, const Json& msg);
    static constexpr std::size_t kCountValuesMax = 32;
    // Up to `limit` listed rooms of `version` after the room named `after` ("" from the start);
    // `next` is the last name given when more follow, "" otherwise.
    Json RoomPage(const std::string& version, const std::string& after, std::size_t limit, std::string& next) const;
    // Keeps the join_random index in step with the room (open, visible, seats, properties).
    void Reindex(Room& room);
    void Unindex(Room& room);
    void PopHistory(Room& room);

    // Numbers the frame with the room's next sequence number and sends it to every member but
    // `exceptActor` (0: to all), keeping it for resumes.
    void Broadcast(Room& room, Json frame, int exceptActor);
    // The same for a frame already numbered `rs` and written out; returns the deliveries.
    std::int64_t Deliver(Room& room, std::int64_t rs, std::shared_ptr<const std::string> text, int exceptActor);
    void ElectMaster(Room& room);
    void TrimHistory(Room& room);
    void MarkLobbyDirty(const std::string& version);
    void FlushLobby();
    Json RoomJson(const Room& room) const;
    Json ListedRoomJson(const Room& room) const;

    void DeliverPushHere(const std::string& accountId, std::int64_t id, const std::string& payload);
    void EndSessionHere(const std::string& sessionHash);
    void EndAccountHere(const std::string& accountId);
    // The rest of a random join that found no room: a new room, or no_match_found.
    void NoRandomMatch(Peer& peer, const Json& msg);
    void FinishCreate(Peer& peer, const Json& msg, std::unique_ptr<Room> room);
    // Runs the messages that came while hello was answered.
    void ReplayWaiting(RealtimeConnection* conn, std::uint64_t serial);

    // Between nodes (HubCluster.cpp).
    void FromBroker(std::string_view payload);
    void BrokerUp();
    void BrokerDown();
    void ClusterTick();
    // True when the message went to the node of the connection's room.
    bool ForwardToHome(RealtimeConnection* conn, ConnState& cs, std::string_view text);
    void OpenTunnel(RealtimeConnection* conn, ConnState& cs, int node, char kind, std::string_view text);
    void EndTunnel(RealtimeConnection* conn, ConnState& cs);
    void TunnelClosed(RealtimeConnection* conn, ConnState& cs, bool clean);
    void RemoteOpen(int from, std::uint64_t tunnel, std::string_view body);
    void RemoteInput(int from, std::uint64_t tunnel, std::uint64_t seq, std::string_view text);
    void RemoteClosed(int from, std::uint64_t tunnel, bool clean);
    void AfterRemoteInput(RemoteConnection* rc);
    void DropRemote(int from, std::uint64_t tunnel);
    void TunnelFrame(int from, std::uint64_t tunnel, std::uint64_t seq, std::string_view frame);
    void TunnelClose(std::uint64_t tunnel, std::uint16_t code, std::string_view reason);
    void TunnelEnded(std::uint64_t tunnel, bool refused);
    void JoinByNameElsewhere(Peer& peer, const Json& msg);
    void JoinRandomElsewhere(Peer& peer, const Json& msg);
    void ResumeElsewhere(RealtimeConnection* conn, ConnState& cs, const Json& msg, const std::string& userId,
                         const std::string& sessionHash, const std::string& resumeToken);
    void ClaimRoom(Peer& peer, const Json& msg, std::unique_ptr<Room> room);
    void ShareRoom(const Room& room);
    void ShareIndex(const Room& room);
    void UnshareRoom(const Room& room);
    void SharePause(Peer& peer);
    void UnsharePause(Peer& peer);
    std::string RoomKeyName(const std::string& version, const std::string& name) const;

    void SendTo(RealtimeConnection* conn, const Json& frame);
    void Reply(RealtimeConnection* conn, const Json& msg, Json frame);
    void SendError(RealtimeConnection* conn, const Json& msg, const std::string& code, const std::string& message);
    void Detach(RealtimeConnection* conn);

    boost::asio::io_context& io_;
    const ServerConfig& config_;
    Metrics& metrics_;
    const Clock& clock_;
    std::string tokenKey_;
    RealtimeStore& store_;
    BufferBudget& budget_;
    std::size_t authenticated_ = 0;
    std::uint64_t nextSerial_ = 1;

    std::unordered_map<RealtimeConnection*, std::unique_ptr<ConnState>> conns_;
    std::unordered_map<std::string, std::vector<RealtimeConnection*>> byAccount_;
    std::unordered_map<std::string, std::shared_ptr<Peer>> byResumeToken_;
    std::map<std::pair<std::string, std::string>, std::unique_ptr<Room>> rooms_;  // (version, name)
    std::map<std::pair<std::string, std::string>, Room*> listed_;                // the visible ones
    // Rooms join_random may pick (open, visible, a seat free), by version, and by each of their
    // properties (version, key, value as JSON text); max_players counts as a property.
    std::map<std::string, std::set<RoomKey>> joinable_;
    std::map<std::tuple<std::string, std::string, std::string>, std::set<RoomKey>> byProperty_;
    std::map<std::string, std::set<Peer*>> lobbies_;                             // by version
    std::set<std::string> dirtyLobbies_;
    RealtimeTimer lobbyTimer_;
    bool lobbyTimerArmed_ = false;
    std::uint64_t nextRoomOrder_ = 1;

    Broker* broker_ = nullptr;
    // Our sockets whose rooms are elsewhere, by tunnel (their connection's serial).
    std::unordered_map<std::uint64_t, RealtimeConnection*> tunnels_;
    // Members of our rooms whose sockets are elsewhere, by (their node, tunnel).
    std::map<std::pair<int, std::uint64_t>, std::unique_ptr<RemoteConnection>> remotes_;
    // Tunnels this node ended that a room's node may not know of yet (told once each).
    std::set<std::pair<int, std::uint64_t>> endedTunnels_;
    std::unique_ptr<RealtimeTimer> clusterTimer_;
};

}  // namespace ludo::server
