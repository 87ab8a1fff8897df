#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/net/HttpTransport.h"
#include "services/net/RealtimeClient.h"
#include "services/rooms/RoomService.h"

namespace ludo::services {

// The room service over ludo-server's realtime WebSocket. The socket's waiting happens on a worker
// of its own; every frame is handed to the main thread, where the room's state is kept and the
// listeners are called. A connection lost without a close (network gone) is resumed on a new
// socket within the background allowance: the server replays what this device missed.
class ServerRooms final : public RoomService {
public:
    ServerRooms(net::Endpoint endpoint, net::Deliver deliver);
    ~ServerRooms() override;

    void AddListener(RoomListener* listener) override;
    void RemoveListener(RoomListener* listener) override;
    std::weak_ptr<const bool> lifeToken() const override { return alive_; }

    void Connect(const std::string& roomToken, const std::string& gameVersion, double backgroundTimeout) override;
    void Disconnect() override;
    bool connected() const override { return connected_; }
    const std::string& userId() const override { return userId_; }
    void SetBackgroundTimeout(double seconds) override;
    double backgroundTimeout() const override { return backgroundTimeout_; }

    void JoinLobby() override;
    void LeaveLobby() override;
    bool inLobby() const override { return inLobby_; }
    const std::vector<RoomInfo>& roomList() const override { return roomList_; }
    void CountPlayers(const std::string& key, const std::vector<std::string>& values) override;
    const PlayerCount& playerCount() const override { return playerCount_; }

    void JoinRandom(const RoomProperties& expected, const RoomOptions* createIfNone) override;
    void CreateRoom(const std::string& name, const RoomOptions& options) override;
    void JoinRoom(const std::string& name) override;
    void LeaveRoom() override;
    void SetRoomOpen(bool open, bool visible) override;
    void RaiseEvent(std::uint8_t code, const EventContent& content) override;
    void ContributeToDice(const std::string& value) override;
    void RequestRoll(const std::string& seat) override;
    void AskDiceReveal() override;
    const RoomDice& dice() const override { return dice_; }

    bool inRoom() const override { return inRoom_; }
    const std::string& roomName() const override { return roomName_; }
    int maxPlayers() const override { return maxPlayers_; }
    const RoomProperties& roomProperties() const override { return props_; }
    const std::vector<RoomMember>& members() const override { return members_; }
    int localActor() const override { return actor_; }
    int masterActor() const override { return master_; }

    // Cuts the socket without a close, as a lost network does; the worker resumes the seat, unless
    // `resume` is false (a device that never comes back: the seat waits out its allowance).
    void DropConnection(bool resume = true);
    // The next room event of this code is lost with the connection, as when a socket dies with
    // the frame still in its write queue (the roll event's code: also a roll asked of the server);
    // the worker resumes the seat. `lostEvents` counts them.
    // Unless `resume`, the device never comes back on this connection (an app killed then).
    void LoseNextEvent(std::uint8_t code, bool resume = true);
    int lostEvents() const;
    void ResumeSeat(const std::string& resumeToken, std::int64_t lastRs) override;
    std::int64_t lastRaisedSeq() const override { return seq_; }
    std::int64_t takenSeq() const override { return takenSeq_; }
    const std::string& resumeToken() const override { return resumeToken_; }
    std::int64_t frameRs() const override { return frameRs_; }
    void HoldEvents() override { holding_ = true; }
    void ReleaseHeldEvents() override;
    std::int64_t lastRs() const { return lastRs_; }

private:
    struct Link;
    using Json = nlohmann::json;
    void Send(Json message);
    void Handle(const Json& frame);
    void TakeRoom(const Json& room);
    void ClearRoom();
    template <typename F>
    void Notify(F call);
    RoomMember* Member(int actor);

    net::Endpoint endpoint_;
    net::Deliver deliver_;
    std::shared_ptr<Link> link_;
    std::vector<RoomListener*> listeners_;
    std::vector<Json> pending_;  // sent before the welcome
    bool connected_ = false;
    bool welcomed_ = false;
    std::string userId_;
    double backgroundTimeout_ = 0;
    bool inLobby_ = false;
    std::vector<RoomInfo> roomList_;
    PlayerCount playerCount_;
    bool inRoom_ = false;
    std::string roomName_;
    int maxPlayers_ = 0;
    RoomProperties props_;
    RoomDice dice_;
    std::vector<RoomMember> members_;
    int actor_ = 0;
    int master_ = 0;
    std::string resumeToken_;
    std::int64_t lastRs_ = 0;
    std::int64_t seq_ = 0;        // the last room event's sequence number
    std::int64_t takenSeq_ = -1;  // what the last resume said the room took
    std::int64_t frameRs_ = 0;
    bool holding_ = false;
    std::vector<Json> held_;
    std::string seatToken_;  // a previous run's seat, for the next Connect
    std::int64_t seatRs_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ludo::services
