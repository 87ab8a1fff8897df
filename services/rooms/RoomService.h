#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "services/Callback.h"

namespace ludo::services {

// Room properties hold texts and whole numbers.
using RoomValue = std::variant<std::string, std::int64_t>;
using RoomProperties = std::map<std::string, RoomValue>;

struct RoomOptions {
    int maxPlayers = 4;
    bool isOpen = true;
    bool isVisible = true;
    RoomProperties properties;
    std::vector<std::string> lobbyProperties;  // the property names listed in the lobby
};

struct RoomMember {
    std::string userId;
    bool isMaster = false;
};

// An event raised by another member: a code byte and a text, a number or nothing.
struct RoomEvent {
    std::uint8_t code = 0;
    std::variant<std::monostate, std::string, std::int32_t> content;
    std::string senderId;
};

// What the room service tells its listener, on the main thread, in the order it happened.
class RoomListener {
public:
    virtual ~RoomListener() = default;
    virtual void OnConnected() {}
    virtual void OnJoinedLobby() {}
    virtual void OnDisconnected(const engine::Status& /*why*/) {}
    virtual void OnRoomJoined(const std::string& /*roomName*/, bool /*created*/) {}
    virtual void OnRoomLeft() {}
    virtual void OnJoinFailed(const engine::Status& /*why*/) {}
    virtual void OnMemberEntered(const RoomMember& /*member*/) {}
    virtual void OnMemberLeft(const std::string& /*userId*/) {}
    virtual void OnMasterChanged(const std::string& /*userId*/) {}
    virtual void OnPropertiesChanged(const RoomProperties& /*changed*/) {}
    virtual void OnEvent(const RoomEvent& /*event*/) {}
};

// The realtime room service: one connection per device, authenticated by the backend's room
// token, partitioned by game version. Events go reliably and in order to the other members.
class RoomService {
public:
    virtual ~RoomService() = default;

    virtual void SetListener(RoomListener* listener) = 0;
    virtual void Connect(const std::string& userId, const std::string& roomToken,
                         const std::string& gameVersion) = 0;
    virtual void Disconnect() = 0;
    virtual bool connected() const = 0;

    virtual void JoinLobby() = 0;
    // Joins a random open room whose properties match; fails when there is none.
    virtual void JoinRandom(const RoomProperties& expected, int maxPlayers) = 0;
    virtual void CreateRoom(const std::string& name, const RoomOptions& options) = 0;
    virtual void JoinRoom(const std::string& name) = 0;
    virtual void LeaveRoom() = 0;

    virtual void SetRoomProperties(const RoomProperties& changed) = 0;
    virtual void SetRoomOpen(bool open, bool visible) = 0;
    virtual void RaiseEvent(const RoomEvent& event) = 0;

    virtual std::vector<RoomMember> members() const = 0;
    virtual std::optional<std::string> masterId() const = 0;
};

}  // namespace ludo::services
