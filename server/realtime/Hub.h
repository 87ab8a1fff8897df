#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include "server/core/Clock.h"
#include "server/core/Config.h"
#include "server/core/Json.h"
#include "server/core/Metrics.h"
#include "server/core/RateLimiter.h"
#include "server/realtime/RoomEvents.h"
#include "server/store/Store.h"

namespace ludo::server {

struct RealtimeConnState;

// One realtime socket as the hub sees it. Implemented by the WebSocket session.
class RealtimeConnection {
public:
    virtual ~RealtimeConnection() = default;
    // The hub's record of this connection while it knows it (from Opened to Closed), kept here
    // so that each message finds it without a lookup. Only the hub touches it.
    RealtimeConnState* hubState = nullptr;
    // Queues one text frame; frames leave in the order queued.
    virtual void Send(std::shared_ptr<const std::string> frame) = 0;
    // Sends the queued frames, then a close frame with this code; Closed() follows.
    virtual void Close(std::uint16_t code, const std::string& reason) = 0;
};

// The stored push messages, reached from the network thread. Both calls return at once; the
// work runs on a worker thread and `done` runs on the network thread.
class PushStore {
public:
    virtual ~PushStore() = default;
    virtual void FetchPending(const std::string& accountId, std::function<void(std::vector<StoredPush>)> done) = 0;
    virtual void Ack(const std::string& accountId, std::vector<std::int64_t> ids) = 0;
};

// The room service: connections, the lobby, rooms and their members, raised events, pauses
// and resumes, and push delivery to connected devices. Runs on the network thread only: every
// method must be called there, so no state is locked.
class Hub {
public:
    Hub(boost::asio::io_context& io, const ServerConfig& config, Metrics& metrics, const Clock& clock,
        std::string tokenKey, PushStore& pushStore);
    ~Hub();

    void Opened(RealtimeConnection* conn);
    void Received(RealtimeConnection* conn, std::string_view text);
    // `clean`: the client closed normally (it left); otherwise a paused or lost device keeps its
    // seat for its background time-out.
    void Closed(RealtimeConnection* conn, bool clean);

    // A push message stored for `accountId`: sent to its connected devices now.
    void DeliverPush(const std::string& accountId, std::int64_t id, const std::string& payload);

    // Closes every connection with "going away" (server shutdown).
    void Shutdown();

    std::size_t RoomCount() const { return rooms_.size(); }
    std::size_t ConnectionCount() const { return conns_.size(); }

private:
    friend struct RealtimeConnState;
    struct Room;
    struct Peer;
    using ConnState = RealtimeConnState;
    struct HistoryEntry {
        std::int64_t rs;
        int sender;  // actor, 0 for the service's own notices
        std::shared_ptr<const std::string> frame;
        std::int64_t atMs;
    };

    void Handle(RealtimeConnection* conn, ConnState& cs, const Json& msg);
    void Hello(RealtimeConnection* conn, ConnState& cs, const Json& msg);
    void CreateRoom(Peer& peer, const Json& msg, const Json& options);
    void JoinRoom(Peer& peer, Room& room, const Json& msg, bool created);
    void JoinRandom(Peer& peer, const Json& msg);
    void JoinByName(Peer& peer, const Json& msg);
    void RaiseEvent(Peer& peer, const Json& msg);
    // Relays an event read by ScanPlainEvent when it is in order; false when it needs an error
    // answer (the general path gives that).
    bool RelayPlainEvent(Peer& peer, const PlainEvent& event);
    void Relay(Peer& peer, int code, const EventContent& content);
    void RateLimited(RealtimeConnection* conn, ConnState& cs, const Json& msg, std::int64_t now);
    void SetRoom(Peer& peer, const Json& msg);
    void Leave(Peer& peer, const char* reason);
    void Pause(const std::shared_ptr<Peer>& peer);
    void EnterLobby(Peer& peer, const Json& msg);
    void LeaveLobby(Peer& peer);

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

    void SendTo(RealtimeConnection* conn, const Json& frame);
    void Reply(RealtimeConnection* conn, const Json& msg, Json frame);
    void SendError(RealtimeConnection* conn, const Json& msg, const std::string& code, const std::string& message);
    void Detach(RealtimeConnection* conn);

    boost::asio::io_context& io_;
    const ServerConfig& config_;
    Metrics& metrics_;
    const Clock& clock_;
    std::string tokenKey_;
    PushStore& pushStore_;

    std::unordered_map<RealtimeConnection*, std::unique_ptr<ConnState>> conns_;
    std::unordered_map<std::string, std::vector<RealtimeConnection*>> byAccount_;
    std::unordered_map<std::string, std::shared_ptr<Peer>> byResumeToken_;
    std::map<std::pair<std::string, std::string>, std::unique_ptr<Room>> rooms_;  // (version, name)
    std::map<std::string, std::set<Peer*>> lobbies_;                             // by version
    std::set<std::string> dirtyLobbies_;
    boost::asio::steady_timer lobbyTimer_;
    bool lobbyTimerArmed_ = false;
    std::uint64_t nextRoomOrder_ = 1;
};

}  // namespace ludo::server
