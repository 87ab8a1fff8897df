#pragma once

// The room service's own records, shared by its files (Hub.cpp: one node; HubCluster.cpp: the
// links between nodes). Network thread only.

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "server/core/RateLimiter.h"
#include "server/realtime/Hub.h"
#include "server/realtime/MatchReferee.h"

namespace ludo::server {

inline constexpr std::size_t kLobbyPageDefault = 50;

struct Hub::Peer {
    std::string userId;
    std::string sessionHash;  // the login session its room token came from
    std::string version;
    std::string resumeToken;
    double backgroundTimeout = 0;  // seconds, fractions allowed (kept to the millisecond)
    RealtimeConnection* conn = nullptr;
    Room* room = nullptr;
    int actor = 0;
    bool inLobby = false;
    std::size_t lobbyPage = kLobbyPageDefault;
    std::unique_ptr<RealtimeTimer> pauseTimer;
    bool resumeShared = false;  // its paused seat is in the cluster's directory
    // The highest sequence number of the events it raised that this node took: one sent again
    // after a resume with a number not above it is dropped, so no event goes out twice.
    std::int64_t lastSeq = 0;
};

struct RealtimeConnState {
    std::uint64_t serial = 0;          // tells this connection from a later one at the same address
    std::shared_ptr<Hub::Peer> peer;   // set by a successful hello
    bool helloPending = false;         // storage is asked whether the hello's session lasts
    std::vector<std::string> waiting;  // messages that came meanwhile, handled after it
    TokenBucket bucket;
    std::int64_t lastRateErrorMs = 0;
    std::unordered_set<std::int64_t> pushSent;
    // This connection's room lives on another node: its room messages go there and that
    // node's frames come back (0: the room, if any, is here).
    int tunnelNode = 0;
    std::uint64_t tunnelSent = 0, tunnelReceived = 0;  // numbered both ways: a gap ends the tunnel
    std::string tunnelRequest;  // the join that opened it, for a refused random join
    // A member on another node, seen from its room's node (a RemoteConnection).
    bool remote = false;
};

struct Hub::Room {
    std::string name, version;
    int maxPlayers = 4;
    bool open = true, visible = true, publishUserIds = true;
    Json props = Json::object();
    std::vector<std::string> lobbyProps;
    int nextActor = 1;
    int master = 0;
    struct Member {
        int actor;
        std::shared_ptr<Peer> peer;
        bool active;
    };
    std::vector<Member> members;  // in actor order
    std::int64_t rs = 0;
    std::deque<HistoryEntry> history;
    std::size_t historyBytes = 0;
    std::uint64_t order = 0;
    bool indexed = false;  // in the join_random index
    std::unique_ptr<RoomDice> dice;  // the server draws the rolls ("server_dice")
    // The match followed with the rules (rooms with server dice; HubReferee.cpp).
    std::unique_ptr<MatchReferee> referee;
    std::vector<std::string> computers;  // computer seats added by StartWithBots, in order
    std::vector<std::string> lastTable;  // the players of the last match started: a rematch seats them again

    Member* Find(int actor) {
        for (auto& m : members) {
            if (m.actor == actor) return &m;
        }
        return nullptr;
    }
    bool AnyInactive() const {
        return std::any_of(members.begin(), members.end(),
                           [](const Member& m) { return !m.active; });
    }
};

// A member whose socket is on another node, as its room's node sees it: what the room sends it
// is published to that node, which writes it to the socket.
class RemoteConnection final : public RealtimeConnection {
public:
    RemoteConnection(Hub& hub, int node, std::uint64_t tunnel)
        : hub_(hub), node_(node), tunnel_(tunnel) {}
    void Send(std::shared_ptr<const std::string> frame) override;
    void Close(std::uint16_t code, const std::string& reason) override;
    int node() const { return node_; }
    std::uint64_t tunnel() const { return tunnel_; }
    std::uint64_t sent = 0, received = 0;
    bool closing = false;

private:
    Hub& hub_;
    int node_;
    std::uint64_t tunnel_;
};

}  // namespace ludo::server
