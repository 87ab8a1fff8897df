#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "services/Callback.h"

namespace ludo::services {

// Room properties hold texts and whole numbers.
using RoomValue = std::variant<std::string, std::int64_t>;
using RoomProperties = std::map<std::string, RoomValue>;

// The text of a property, "" when it is missing or a number.
inline std::string PropertyText(const RoomProperties& props, const std::string& key) {
    auto it = props.find(key);
    if (it == props.end()) return {};
    if (const auto* s = std::get_if<std::string>(&it->second)) return *s;
    return {};
}

struct RoomOptions {
    int maxPlayers = 4;
    bool isOpen = true;
    bool isVisible = true;
    RoomProperties properties;
    std::vector<std::string> lobbyProperties;  // the property names listed in the lobby
    // The server draws every roll of the room's match (docs/fair-dice.md).
    bool serverDice = false;
};

// The dice of a room whose server draws them, as far as the room has told: the match's number in
// the room, its seed hash, the members' contributions, the rolls drawn, the seed once revealed.
struct RoomDice {
    int match = 0;  // 0: the room's devices roll their own dice
    std::string hash, seed;
    std::vector<std::pair<std::string, std::string>> contributions;  // (user id, value)
    bool open = false;  // contributions are still taken
};

struct RoomMember {
    int actor = 0;  // the room's number for the member, never reused in a room
    std::string userId;
    bool active = true;  // false while its connection is lost and its seat kept
};

// A room as the lobby lists it.
struct RoomInfo {
    std::string name;
    int players = 0;
    int maxPlayers = 0;
    bool open = true;
    RoomProperties properties;  // only the lobby-listed ones
};

// The content of a raised event: a text, a 32-bit integer or nothing.
using EventContent = std::variant<std::monostate, std::string, std::int32_t>;

// An event raised by another member: a code byte, its content and who sent it.
struct RoomEvent {
    std::uint8_t code = 0;
    EventContent content;
    int senderActor = 0;
    std::string senderId;
};

// What the room service tells its listeners, on the main thread, in the order it happened.
class RoomListener {
public:
    virtual ~RoomListener() = default;
    virtual void OnConnected() {}
    virtual void OnConnectFailed(const engine::Status& /*why*/) {}
    // The connection is gone for good (a lost connection that could not resume, or a refusal).
    virtual void OnDisconnected(const engine::Status& /*why*/) {}
    // A lost connection came back within the allowance: the room and what was missed are here.
    virtual void OnResumed() {}
    virtual void OnJoinedLobby() {}
    virtual void OnLeftLobby() {}
    virtual void OnRoomListUpdate(const std::vector<RoomInfo>& /*rooms*/) {}
    // Before OnRoomJoined, for the member that made the room.
    virtual void OnRoomCreated() {}
    virtual void OnRoomJoined() {}
    virtual void OnCreateFailed(const engine::Status& /*why*/) {}
    virtual void OnJoinFailed(const engine::Status& /*why*/) {}
    virtual void OnRandomJoinFailed(const engine::Status& /*why*/) {}
    virtual void OnRoomLeft() {}
    virtual void OnMemberEntered(const RoomMember& /*member*/) {}
    // reason: "left", "disconnected", "timeout", "logged_out", "history_lost".
    virtual void OnMemberLeft(const RoomMember& /*member*/, const std::string& /*reason*/) {}
    virtual void OnMemberPaused(const RoomMember& /*member*/) {}
    virtual void OnMemberResumed(const RoomMember& /*member*/) {}
    virtual void OnMasterChanged(const RoomMember& /*master*/) {}
    virtual void OnRoomChanged() {}
    virtual void OnEvent(const RoomEvent& /*event*/) {}
    // The room's dice changed: a new match's seed hash, a contribution, the seed revealed.
    virtual void OnDiceChanged(const RoomDice& /*dice*/) {}
    // The room refused a roll request (`code`: why, e.g. "roll_not_due"): nothing was drawn.
    virtual void OnRollRefused(const std::string& /*code*/) {}
};

// The realtime room service: one connection per device, authenticated by the backend's room
// token, partitioned by game version. Events go reliably and in order to the other members.
// Every registered listener hears every callback.
class RoomService {
public:
    virtual ~RoomService() = default;

    virtual void AddListener(RoomListener* listener) = 0;
    virtual void RemoveListener(RoomListener* listener) = 0;
    // Expires with the service: a listener that may outlive it checks before it unregisters.
    virtual std::weak_ptr<const bool> lifeToken() const = 0;

    // `backgroundTimeout`: seconds the seat is kept when the connection is lost.
    virtual void Connect(const std::string& roomToken, const std::string& gameVersion,
                         double backgroundTimeout) = 0;
    virtual void Disconnect() = 0;
    virtual bool connected() const = 0;
    // The seat a previous run of the app held (its resume token and the last room sequence number
    // it took in): the next Connect resumes it, OnResumed, and the room replays what came after.
    virtual void ResumeSeat(const std::string& resumeToken, std::int64_t lastRs) = 0;
    // The sequence number the last raised event went out with (0: events are not numbered).
    virtual std::int64_t lastRaisedSeq() const { return 0; }
    // The highest sequence number of this seat's events that the room had taken when the seat was
    // last resumed (-1: not known, as on a fresh seat).
    virtual std::int64_t takenSeq() const { return -1; }
    // What a later run needs to resume this seat.
    virtual const std::string& resumeToken() const = 0;
    // The room sequence number of the notice or event being delivered now.
    virtual std::int64_t frameRs() const = 0;
    // While held, events and departures wait; Release delivers them to the listeners there are
    // then, in order (a match being rebuilt after a restart takes them once it stands).
    virtual void HoldEvents() = 0;
    virtual void ReleaseHeldEvents() = 0;
    // The published user id of this device (the account id), "" before connecting.
    virtual const std::string& userId() const = 0;
    virtual void SetBackgroundTimeout(double seconds) = 0;
    virtual double backgroundTimeout() const = 0;

    virtual void JoinLobby() = 0;
    virtual void LeaveLobby() = 0;
    virtual bool inLobby() const = 0;
    virtual const std::vector<RoomInfo>& roomList() const = 0;

    // Asks how many people of this app are connected, and how many sit in rooms whose property
    // `key` has each of `values`; the answer replaces playerCount() when it comes.
    virtual void CountPlayers(const std::string& /*key*/, const std::vector<std::string>& /*values*/) {}
    struct PlayerCount {
        int online = -1;  // -1 until the server has told
        std::map<std::string, int> inRooms;
    };
    virtual const PlayerCount& playerCount() const {
        static const PlayerCount unknown;
        return unknown;
    }

    // Joins the oldest open room whose properties equal every expected one; OnRandomJoinFailed
    // when there is none. With `createIfNone` the service makes that room instead in the same
    // step (OnRoomCreated), so two devices looking at once cannot both create one.
    virtual void JoinRandom(const RoomProperties& expected, const RoomOptions* createIfNone = nullptr) = 0;
    // An empty name lets the service name the room.
    virtual void CreateRoom(const std::string& name, const RoomOptions& options) = 0;
    virtual void JoinRoom(const std::string& name) = 0;
    virtual void LeaveRoom() = 0;
    virtual void SetRoomOpen(bool open, bool visible) = 0;
    // Sends nothing outside a room.
    virtual void RaiseEvent(std::uint8_t code, const EventContent& content) = 0;
    // In a room whose server draws the dice: this device's contribution, a roll for a seat (its
    // own, or a computer seat's from the master client; it comes back as the roll event to every
    // member, this one too), and the request for the seed once the match is over here.
    virtual void ContributeToDice(const std::string& value) = 0;
    virtual void RequestRoll(const std::string& seat) = 0;
    virtual void AskDiceReveal() = 0;
    virtual const RoomDice& dice() const = 0;

    virtual bool inRoom() const = 0;
    virtual const std::string& roomName() const = 0;
    virtual int maxPlayers() const = 0;
    virtual const RoomProperties& roomProperties() const = 0;
    // Members in actor order, this device included.
    virtual const std::vector<RoomMember>& members() const = 0;
    virtual int localActor() const = 0;
    virtual int masterActor() const = 0;
    bool isMasterClient() const { return inRoom() && localActor() == masterActor(); }
};

}  // namespace ludo::services
