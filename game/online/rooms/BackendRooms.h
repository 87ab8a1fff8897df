#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "game/account/Opponent.h"
#include "game/core/state/GameManager.h"
#include "services/Services.h"
#include "services/rooms/RoomService.h"

namespace ludo {

class Config;

// The room side of the backend session: the room-service connection and lobby, random rooms by
// mode, match type and bet, private rooms by eight-digit code, challenge rooms, an opponent record
// for every person in the room, computer seats after the waits, the start of the match scene on
// every device, master-client changes, departures, failures and disconnection. Lives outside every
// scene, next to BackendManager; steps itself once a frame.
//
// It also runs the matchmaking screen's counting: a person whose profile has arrived or a computer
// takes a seat, a full room starts on its owner and, through the owner's start event, everywhere.
// The screen itself only shows that (`onOpponentJoined`, `onOpponentLeft`, `onStartSequence`).
// The "m" property of a random room: its mode, type and entry fee ("ClassicTwoPlayer500"); only
// rooms of the same kind meet.
std::string RandomRoomKind(GameMode mode, GameType type, int fee);

class BackendRooms final : public services::RoomListener {
public:
    // `state`: the central state the rooms fill (the app's GameManager::Instance(); a test's own).
    BackendRooms(engine::Engine& engine, services::Services services, GameManager& state,
                 std::shared_ptr<const Config> config);
    ~BackendRooms() override;
    BackendRooms(const BackendRooms&) = delete;
    BackendRooms& operator=(const BackendRooms&) = delete;

    static constexpr const char* kGameVersion = "1.4";
    // Seconds a lost connection keeps the seat: while looking for a random match, and while
    // hosting, in a challenge or after a match.
    static constexpr double kMatchmakingAllowance = 10.2;
    static constexpr double kLongAllowance = 300;

    std::string BackendId;  // this device's account id, also its room-service user id
    std::string authToken;  // the room-service token of the login
    bool roomOwner = false;  // this device created the current room
    bool isInMaster = false;
    bool isInLobby = false;
    std::string roomName;  // the last private room this device tried to create

    // Obtains the room token and connects; the lobby follows. Called once the login is done.
    void ConnectAfterLogin();
    // Connects by itself once the central state says the player is logged in (the app), and
    // disconnects after a log-out.
    bool connectAfterLogin = false;
    void JoinRoomAndStartGame();
    void CreatePrivateRoom(const std::string& name);
    void JoinRoomByID(const std::string& name, int region, GameMode mode);
    void JoinChallenge(const std::string& name, int region, GameMode mode);
    void StartGame();
    void LoadGameScene();
    void StopMatching();
    // The private host's start: the people in the room play (at least two).
    void StartPrivateMatch();
    // Leaves the room (after a match, or from the matchmaking screen).
    void LeaveRoom();

    services::RoomService* rooms() const { return services_.rooms; }
    GameManager& state() { return state_; }

    // The matchmaking screen's hooks. Unset: nothing shown.
    std::function<void(const Opponent&)> onOpponentJoined;
    std::function<void(const Opponent&)> onOpponentLeft;
    std::function<void()> onStartSequence;
    // The room service's connection is gone for good (not resumed).
    std::function<void()> onConnectionLost;
    // A toast or an alert the player must see (also raised as the named events).
    std::function<void(const std::string&)> onToast;
    std::function<void(const std::string&, const std::string&)> onAlert;
    // Loads the match scene (default: the engine's scene "GameScene").
    std::function<void()> loadMatchScene;

    // Seconds before computer seats fill a random room, between two fills of a two-seat room,
    // and from the start event to the match scene.
    double fillWait = 5.0;
    double fillRetry = 0.3;
    double startDelay = 3.0;

    // Seats taken in the room: its members and the computers added to it.
    int SeatsTaken() const;

    // RoomListener.
    void OnConnected() override;
    void OnResumed() override;
    void OnConnectFailed(const engine::Status& why) override;
    void OnDisconnected(const engine::Status& why) override;
    void OnJoinedLobby() override;
    void OnLeftLobby() override;
    void OnRoomCreated() override;
    void OnRoomJoined() override;
    void OnCreateFailed(const engine::Status& why) override;
    void OnJoinFailed(const engine::Status& why) override;
    void OnRandomJoinFailed(const engine::Status& why) override;
    void OnRoomLeft() override;
    void OnMemberEntered(const services::RoomMember& member) override;
    void OnMemberLeft(const services::RoomMember& member, const std::string& reason) override;
    void OnMasterChanged(const services::RoomMember& master) override;
    void OnRoomChanged() override;
    void OnEvent(const services::RoomEvent& event) override;

private:
    // Joins a room by its name (a code or "CH-" + id) with the pause allowance of that kind of room.
    void JoinNamedRoom(const std::string& name, double allowance);
    void OnFrame();
    double Now() const;
    const Config* Cfg() const;  // the one handed in, else the loaded one
    // Runs `step` `seconds` from now unless StopMatching comes first.
    void After(double seconds, std::function<void()> step);
    void WhenInLobby(std::function<void()> step);
    void CreateRoomNow();
    void WaitForPlayers();
    void FillWithComputers();
    void AddBot(int number, bool announce);
    void ReadOpponent(const std::string& userId, bool foundOnEntering);
    void OpponentJoined(const Opponent& opponent);
    void RunStartSequence();
    void Toast(const std::string& text);
    void Alert(const std::string& title, const std::string& text);
    int ComputersInRoom() const;
    // The match kept by an earlier run, back in its seat: the state it needs, then its scene.
    void RestoreMatch();

    struct Step {
        double due;
        unsigned generation;
        std::function<void()> run;
    };
    engine::Engine& engine_;
    services::Services services_;
    GameManager& state_;
    std::shared_ptr<const Config> config_;
    std::vector<Step> steps_;
    unsigned generation_ = 0;
    bool connecting_ = false;
    bool restoring_ = false;  // resuming the seat of a match an earlier run kept
    bool wanted_ = false;     // a room was asked for and not left since
    double nextConnect_ = 0;
    bool filling_ = false;        // the owner closed the room and waits for it to say so
    bool startSequence_ = false;  // the start of this room's match has begun
    std::string botScript_;       // the room's computer script, as the room holds it
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::weak_ptr<const bool> roomsAlive_;
};

}  // namespace ludo
