#include "game/online/rooms/BackendRooms.h"

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <random>

#include "game/account/PlayerData.h"
#include "game/account/StoredKeys.h"
#include "game/core/config/Config.h"
#include "game/core/config/StaticDataController.h"
#include "game/core/ui/Events.h"
#include "game/match/Bots.h"
#include "game/match/Random.h"
#include "game/online/rooms/RoomCodes.h"
#include "services/backend/BackendService.h"

namespace ludo {

using services::RoomMember;

namespace {

constexpr const char* kMatchScene = "GameScene";

bool RandomType(GameType t) { return t == GameType::TwoPlayer || t == GameType::FourPlayer; }

std::uint64_t Fnv(std::string_view text, std::uint64_t h = 1469598103934665603ULL) {
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    return h;
}

std::string PictureIndexKey(const UserData& data, std::string_view key) {
    auto it = data.find(key);
    return it == data.end() ? std::string() : it->second.Value;
}

}  // namespace

BackendRooms::BackendRooms(engine::Engine& engine, services::Services services, GameManager& state,
                           std::shared_ptr<const Config> config)
    : engine_(engine), services_(services), state_(state), config_(std::move(config)) {
    if (services_.rooms) {
        services_.rooms->AddListener(this);
        roomsAlive_ = services_.rooms->lifeToken();
    }
    engine_.onFrame.Connect(this, [this] { OnFrame(); });
}

BackendRooms::~BackendRooms() {
    *alive_ = false;
    engine_.onFrame.Disconnect(this);
    if (services_.rooms && roomsAlive_.lock()) services_.rooms->RemoveListener(this);
}

const Config* BackendRooms::Cfg() const {
    if (config_) return config_.get();
    auto* holder = StaticDataController::Instance();
    return holder ? holder->mConfig.get() : nullptr;
}

double BackendRooms::Now() const { return engine_.time().unscaledTime; }

void BackendRooms::After(double seconds, std::function<void()> step) {
    steps_.push_back({Now() + seconds, generation_, std::move(step)});
}

void BackendRooms::OnFrame() {
    const double now = Now();
    if (connectAfterLogin && services_.rooms && services_.backend) {
        const bool loggedIn = state_.isLogedIn && services_.backend->loggedIn();
        if (loggedIn && !services_.rooms->connected() && !connecting_ && now >= nextConnect_) {
            nextConnect_ = now + 3;
            ConnectAfterLogin();
        } else if (!loggedIn && services_.rooms->connected()) {
            services_.rooms->Disconnect();
            isInMaster = isInLobby = false;
        }
    }
    // Steps may add steps; the due ones run in the order they were planned.
    std::vector<Step> due;
    for (auto it = steps_.begin(); it != steps_.end();) {
        if (it->due <= now) {
            due.push_back(std::move(*it));
            it = steps_.erase(it);
        } else {
            ++it;
        }
    }
    std::weak_ptr<bool> alive = alive_;
    for (Step& s : due) {
        if (!alive.lock()) return;
        if (s.generation == generation_) s.run();
    }
}

void BackendRooms::StopMatching() {
    ++generation_;
    steps_.clear();
}

void BackendRooms::Toast(const std::string& text) {
    Events::RequestToast.Call(text);
    if (onToast) onToast(text);
}

void BackendRooms::Alert(const std::string& title, const std::string& text) {
    Events::RequestAlertPopup.Call(title, text);
    if (onAlert) onAlert(title, text);
}

// ---- connection ----

void BackendRooms::ConnectAfterLogin() {
    if (!services_.backend || !services_.rooms || connecting_ || services_.rooms->connected()) return;
    connecting_ = true;
    services_.backend->GetRoomToken([this, alive = std::weak_ptr<bool>(alive_)](engine::StatusOr<std::string> token) {
        if (!alive.lock()) return;
        connecting_ = false;
        if (!token.ok()) return spdlog::warn("Room token: {}", token.status().message());
        authToken = *token;
        BackendId = services_.backend->accountId();
        // A match an earlier run was playing when it ended: its seat is resumed, the match rebuilt.
        const auto kept = nlohmann::json::parse(engine_.settings().GetString(kRoomSeatKey), nullptr, false);
        if (kept.is_object() && kept.value("token", "") != "") {
            spdlog::info("Resuming the seat in room {}", kept.value("room", ""));
            services_.rooms->ResumeSeat(kept["token"].get<std::string>(), kept.value("rs", std::int64_t{0}));
            services_.rooms->HoldEvents();
            restoring_ = true;
        }
        // How long a paused app keeps its connection (a resumed match: as long as in the match).
        services_.rooms->Connect(authToken, kGameVersion, restoring_ ? kMatchmakingAllowance : kLongAllowance);
    });
}

void BackendRooms::OnConnected() {
    isInMaster = true;
    if (BackendId.empty()) BackendId = services_.rooms->userId();
    spdlog::info("Connected to the room service as {}", BackendId);
    if (!services_.rooms->inRoom()) services_.rooms->JoinLobby();
}

void BackendRooms::OnResumed() {
    if (!restoring_) return;  // a connection of this run came back: the match never stopped
    restoring_ = false;
    RestoreMatch();
}

void BackendRooms::RestoreMatch() {
    const auto kept = nlohmann::json::parse(engine_.settings().GetString(kRoomSeatKey), nullptr, false);
    const auto setup = kept.is_object() ? kept.value("setup", nlohmann::json::object()) : nlohmann::json::object();
    GameManager& gm = state_;
    gm.Mode = static_cast<GameMode>(setup.value("mode", 0));
    gm.Type = static_cast<GameType>(setup.value("type", 0));
    gm.RequiredPlayers = setup.value("required", 2);
    gm.PayoutCoins = setup.value("fee", 0);
    gm.mRegion = setup.value("region", 0);
    gm.firstPlayerInGame = setup.value("first", BackendId);
    gm.mPlayersCount = setup.value("players", gm.RequiredPlayers);
    gm.ReadyPlayersCount = gm.RequiredPlayers;  // everyone was ready before
    gm.botDiceValues = setup.value("dice", std::vector<int>{});
    gm.botDelays = setup.value("delays", std::vector<float>{});
    gm.OfflineMode = false;
    gm.mOpponents.clear();
    const nlohmann::json opponents = setup.value("opponents", nlohmann::json::array());
    for (const auto& o : opponents) {
        Opponent op;
        op.mId = o.value("id", "");
        const nlohmann::json data = o.value("data", nlohmann::json::object());
        for (const auto& [key, value] : data.items())
            if (value.is_string()) op.data[key].Value = value.get<std::string>();
        if (const Config* config = Cfg()) {
            const int avatar = ParseDecimalInt(PictureIndexKey(op.data, StoredKeys::AVATAR_INDEX_KEY)).value_or(0);
            if (op.isBot()) op.mAvatar = config->RandomAvatar(avatar);
            else if (!config->customAvatars.empty())
                op.mAvatar = config->customAvatars[static_cast<std::size_t>(avatar) < config->customAvatars.size()
                                                       ? static_cast<std::size_t>(avatar)
                                                       : 0];
            op.mFrame = config->GetFrame(ParseDecimalInt(PictureIndexKey(op.data, StoredKeys::AVATAR_FRAME_INDEX_KEY)).value_or(0));
        }
        gm.mOpponents.push_back(std::move(op));
    }
    startSequence_ = true;
    gm.gameSceneStarted = false;
    spdlog::info("Back in room {}: the match is rebuilt", services_.rooms->roomName());
    LoadGameScene();
}

void BackendRooms::OnConnectFailed(const engine::Status& why) {
    spdlog::warn("Room service: {}", why.message());
    if (restoring_) {
        // The seat is gone (its allowance ran out, or the match ended): start afresh.
        restoring_ = false;
        services_.rooms->ReleaseHeldEvents();
        engine_.settings().DeleteKey(kRoomSeatKey);
        (void)engine_.settings().Save();
        connecting_ = false;
        return ConnectAfterLogin();
    }
    state_.RestartForConnectionRefresh();
}

void BackendRooms::OnDisconnected(const engine::Status& why) {
    spdlog::info("Disconnected from the room service: {}", why.message());
    isInMaster = isInLobby = false;
    roomOwner = false;
    if (onConnectionLost) onConnectionLost();
    if (engine_.scenes().activeIndex() > 2) state_.RestartForConnectionRefresh();
}

void BackendRooms::OnJoinedLobby() { isInLobby = true; }

void BackendRooms::OnLeftLobby() {
    isInLobby = false;
    isInMaster = false;
}

void BackendRooms::WhenInLobby(std::function<void()> step) {
    if (isInLobby && isInMaster) return step();
    After(0.05, [this, step = std::move(step)]() mutable { WhenInLobby(std::move(step)); });
}

// ---- making and finding rooms ----

void BackendRooms::JoinRoomAndStartGame() {
    if (!services_.rooms) return;
    services_.rooms->SetBackgroundTimeout(kMatchmakingAllowance);
    startSequence_ = false;
    wanted_ = true;
    WhenInLobby([this] { CreateRoomNow(); });
}

std::string RandomRoomKind(GameMode mode, GameType type, int fee) {
    return std::string(ToString(mode)) + std::string(ToString(type)) + std::to_string(fee);
}

void BackendRooms::CreateRoomNow() {
    const std::string m = RandomRoomKind(state_.Mode, state_.Type, state_.PayoutCoins);
    services::RoomOptions options;
    options.maxPlayers = state_.RequiredPlayers;
    options.lobbyProperties = {"m", "v"};
    options.serverDice = true;
    match::SeededRandom random(std::random_device{}() ^ (static_cast<std::uint64_t>(std::random_device{}()) << 32));
    options.properties["m"] = m;
    options.properties["bt"] = match::generateBotMoves(random, state_.PlayerTime);
    options.properties["fp"] = BackendId;
    spdlog::info("Create Room: {} {} {}", ToString(state_.Mode), ToString(state_.Type), state_.PayoutCoins);
    // Joining and creating are one step on the service: two devices looking at the same moment
    // meet instead of making a room each.
    services_.rooms->JoinRandom({{"m", m}}, &options);
}

void BackendRooms::CreatePrivateRoom(const std::string& name) {
    if (!services_.rooms) return;
    state_.JoinedByID = false;
    startSequence_ = false;
    wanted_ = true;
    roomName = name;
    if (roomName.empty()) {
        std::random_device device;
        for (int i = 0; i < 8; ++i) roomName += static_cast<char>('0' + device() % 10);
    }
    services_.rooms->SetBackgroundTimeout(kLongAllowance);
    services::RoomOptions options;
    options.maxPlayers = 4;
    options.lobbyProperties = {"pc"};
    options.serverDice = true;
    options.properties["pc"] = std::int64_t{state_.PayoutCoins};
    options.properties["m"] = std::string(ToString(state_.Mode));
    options.properties["host"] = BackendId;
    spdlog::info("Private room name: {}", roomName);
    WhenInLobby([this, options] { services_.rooms->CreateRoom(roomName, options); });
}

void BackendRooms::OnCreateFailed(const engine::Status& why) {
    spdlog::warn("Failed to create room: {}", why.message());
    // A private code that is taken is drawn again; a named room (a challenge) is not retried.
    if (!roomName.empty() && roomName.rfind("CH-", 0) == 0) return Alert("Sorry!", why.message());
    if (state_.Type == GameType::Private || state_.Type == GameType::Challange) CreatePrivateRoom("");
}

void BackendRooms::JoinRoomByID(const std::string& name, int region, GameMode mode) {
    startSequence_ = false;
    wanted_ = true;
    After(1.6, [this, name, region, mode] {
        state_.Type = GameType::Private;
        state_.JoinedByID = true;
        state_.PayoutCoins = 0;
        state_.mRegion = region;
        state_.Mode = mode;
        JoinNamedRoom(name, kMatchmakingAllowance);
    });
}

void BackendRooms::JoinChallenge(const std::string& name, int region, GameMode mode) {
    startSequence_ = false;
    wanted_ = true;
    After(0.6, [this, name, region, mode] {
        state_.Type = GameType::Challange;
        state_.JoinedByID = true;
        state_.mRegion = region;
        if (Cfg() && region >= 0 && region < static_cast<int>(Cfg()->bidCards.size()))
            state_.PayoutCoins = Cfg()->bidCards[static_cast<std::size_t>(region)].entryFee;
        state_.Mode = mode;
        JoinNamedRoom(name, kLongAllowance);
    });
}

void BackendRooms::JoinNamedRoom(const std::string& name, double allowance) {
    if (!services_.rooms) return Toast("Room not avalible");
    services_.rooms->SetBackgroundTimeout(allowance);
    const auto& list = services_.rooms->roomList();
    // The lobby lists one page of rooms, so a room missing from it may still exist: the join
    // itself tells, and a room that is not there is answered in OnJoinFailed.
    if (std::any_of(list.begin(), list.end(), [&](const services::RoomInfo& r) { return r.name == name; }))
        Events::RequestGameMatch.Call(name);
    services_.rooms->JoinRoom(name);
}

void BackendRooms::OnJoinFailed(const engine::Status& why) {
    spdlog::info("Failed to join room: {}", why.message());
    const bool byCode = state_.Type == GameType::Private || state_.Type == GameType::Challange;
    if (byCode && why.code() == engine::StatusCode::kNotFound) return Toast("Room not avalible");
    if (state_.Type != GameType::Private) {
        // A challenge room that is gone: the player looks for a random match instead.
        if (!RandomType(state_.Type)) state_.Type = GameType::TwoPlayer, state_.RequiredPlayers = 2;
        return JoinRoomAndStartGame();
    }
    Alert("Sorry!", why.message());
}

void BackendRooms::OnRandomJoinFailed(const engine::Status& why) {
    // With the room made in the same step this only happens when the service refused the room.
    spdlog::warn("Random room refused: {}", why.message());
    state_.RestartForConnectionRefresh();
}

// ---- in the room ----

int BackendRooms::ComputersInRoom() const {
    return static_cast<int>(std::count_if(state_.mOpponents.begin(), state_.mOpponents.end(),
                                          [](const Opponent& o) { return o.isBot(); }));
}

int BackendRooms::SeatsTaken() const {
    const int members = services_.rooms ? static_cast<int>(services_.rooms->members().size()) : 1;
    return members + ComputersInRoom();
}

void BackendRooms::OnRoomCreated() {
    spdlog::info("OnCreatedRoom");
    if (!wanted_ && !restoring_) return;  // left before the room came: OnRoomJoined leaves it
    roomOwner = true;
    state_.RoomOwner = true;
    state_.mPlayersCount = 1;
    Events::RequestUpdateRoomCode.Call(services_.rooms->roomName());
}

void BackendRooms::OnRoomJoined() {
    spdlog::info("OnJoinedRoom");
    services::RoomService& rooms = *services_.rooms;
    // The player left the matchmaking screen while the join was on its way: no match follows.
    if (!wanted_ && !restoring_) {
        spdlog::info("Left before the room was joined; leaving it");
        rooms.LeaveRoom();
        return;
    }
    const services::RoomProperties& props = rooms.roomProperties();
    botScript_ = services::PropertyText(props, "bt");
    if (!botScript_.empty()) {
        if (engine::Status read = match::extractBotMoves(botScript_, state_.botDiceValues, state_.botDelays); !read.ok())
            spdlog::warn("The room's computer script is unreadable: {}", read.message());
    }
    if (auto mode = GameModeFromString(services::PropertyText(props, "m"))) state_.Mode = *mode;
    const std::string fp = services::PropertyText(props, "fp");
    const std::string host = services::PropertyText(props, "host");
    state_.firstPlayerInGame = !fp.empty() ? fp : !host.empty() ? host : BackendId;
    spdlog::info("firstPlayerInGame {}", state_.firstPlayerInGame);
    state_.ReadyPlayersCount += 1;
    state_.OfflineMode = false;
    state_.GameScene = kMatchScene;
    state_.gameSceneStarted = false;
    state_.mOpponents.clear();
    // Each person counts once: this device now, every other one when its profile has arrived.
    state_.mPlayersCount = 1;
    const int count = static_cast<int>(rooms.members().size());
    if (count == 1) {
        state_.RoomOwner = true;
        WaitForPlayers();
    } else if (count >= state_.RequiredPlayers && RandomType(state_.Type)) {
        rooms.SetRoomOpen(false, true);
    }
    if (roomOwner) return;
    for (const RoomMember& m : rooms.members())
        if (m.userId != BackendId) ReadOpponent(m.userId, true);
    Events::RequestUpdateRoomCode.Call(rooms.roomName());
}

void BackendRooms::OnMemberEntered(const RoomMember& member) {
    spdlog::info("New player joined {} Players Count: {}", member.userId, state_.mPlayersCount);
    if (static_cast<int>(services_.rooms->members().size()) >= state_.RequiredPlayers && RandomType(state_.Type))
        services_.rooms->SetRoomOpen(false, true);
    ReadOpponent(member.userId, false);
}

void BackendRooms::ReadOpponent(const std::string& userId, bool foundOnEntering) {
    if (!services_.backend) return;
    services_.backend->GetUserData(userId, {}, [this, userId, foundOnEntering, alive = std::weak_ptr<bool>(alive_)](
                                                   engine::StatusOr<services::UserData> data) {
        if (!alive.lock()) return;
        if (!data.ok()) return spdlog::warn("Get user data error: {}", data.status().message());
        // Gone meanwhile: nobody to seat.
        const auto& members = services_.rooms->members();
        if (std::none_of(members.begin(), members.end(), [&](const RoomMember& m) { return m.userId == userId; })) return;
        Opponent o;
        o.mId = userId;
        const bool hasType = data->contains(std::string(StoredKeys::LOGIN_TYPE_KEY));
        const bool profile = hasType && (data->at(std::string(StoredKeys::LOGIN_TYPE_KEY)) == "FACEBOOK" ||
                                         data->contains(std::string(StoredKeys::PLAYER_NAME_KEY)));
        if (!profile) {
            spdlog::warn("ERROR: {} has no profile", userId);
            if (foundOnEntering && !hasType) return;
            match::SeededRandom random(Fnv(userId));
            const int avatars = Cfg() ? static_cast<int>(Cfg()->botAvatars.size()) : 1;
            const int frames = Cfg() ? static_cast<int>(Cfg()->customAvatarFrames.size()) : 1;
            for (auto& [key, value] : match::CreateFakeData(random, avatars, frames)) o.data[key].Value = value;
        } else {
            for (const auto& [key, value] : *data) o.data[key].Value = value;
        }
        if (Cfg()) {
            const int avatar = ParseDecimalInt(PictureIndexKey(o.data, StoredKeys::AVATAR_INDEX_KEY)).value_or(0);
            // A picture at an address ("AVATAR_INDEX" -1) is not fetched here: the first avatar stands in.
            if (!Cfg()->customAvatars.empty())
                o.mAvatar = Cfg()->customAvatars[static_cast<std::size_t>(avatar) < Cfg()->customAvatars.size()
                                                       ? static_cast<std::size_t>(avatar)
                                                       : 0];
            o.mFrame = Cfg()->GetFrame(ParseDecimalInt(PictureIndexKey(o.data, StoredKeys::AVATAR_FRAME_INDEX_KEY)).value_or(0));
        }
        OpponentJoined(o);
    });
}

void BackendRooms::OpponentJoined(const Opponent& opponent) {
    // One seat per person, however often its profile is announced.
    for (const Opponent& o : state_.mOpponents)
        if (o.mId == opponent.mId) return;
    spdlog::info("PLAYJOINED {}", opponent.mId);
    state_.mOpponents.push_back(opponent);
    state_.mPlayersCount += 1;
    Events::RequestOpponentJoined.Call(opponent);
    if (onOpponentJoined) onOpponentJoined(opponent);
    spdlog::info("Current players count: {}", state_.mPlayersCount);
    // A full room starts on its owner (a private host may start earlier with fewer people).
    if (state_.mPlayersCount >= state_.RequiredPlayers) {
        services_.rooms->SetRoomOpen(false, true);
        if (roomOwner) RunStartSequence();
    }
}

void BackendRooms::OnMemberLeft(const RoomMember& member, const std::string& reason) {
    spdlog::info("Player left {} ({})", member.userId, reason);
    for (auto it = state_.mOpponents.begin(); it != state_.mOpponents.end(); ++it) {
        if (it->mId != member.userId) continue;
        const Opponent gone = *it;
        // Before the match the seat is free again; in the match the seat stays and shows it left.
        if (!state_.gameSceneStarted) {
            state_.mOpponents.erase(it);
            state_.mPlayersCount = std::max(1, state_.mPlayersCount - 1);
        }
        Events::RequestOpponentDisconnected.Call(gone);
        if (onOpponentLeft) onOpponentLeft(gone);
        return;
    }
}

void BackendRooms::OnMasterChanged(const RoomMember& master) {
    // In the match the master has no part: every device plays the computer seats itself.
    if (state_.gameSceneStarted) return;
    if (state_.Type == GameType::Private) {
        LeaveRoom();
        return Alert("Sorry!", "Room closed");
    }
    if (master.userId == BackendId) {
        spdlog::info("Im new master client");
        WaitForPlayers();
    }
}

void BackendRooms::OnRoomLeft() {
    spdlog::info("OnLeftRoom called");
    roomOwner = false;
    state_.RoomOwner = false;
    state_.resetAllData();
    state_.mPlayersCount = 1;
    filling_ = false;
    startSequence_ = false;
    if (services_.rooms && services_.rooms->connected()) services_.rooms->JoinLobby();
}

void BackendRooms::LeaveRoom() {
    StopMatching();
    wanted_ = false;
    if (services_.rooms) {
        services_.rooms->SetBackgroundTimeout(kLongAllowance);
        services_.rooms->LeaveRoom();
    }
}

// ---- computer seats ----

void BackendRooms::WaitForPlayers() {
    if (!services_.rooms || !services_.rooms->isMasterClient() || !RandomType(state_.Type)) return;
    After(fillWait, [this] {
        if (!services_.rooms->isMasterClient() || startSequence_) return;
        if (SeatsTaken() >= state_.RequiredPlayers) return;
        spdlog::info("Master Client=>INVOKE FOR BOT");
        if (!state_.RoomOwner) return After(fillRetry, [this] { WaitForPlayers(); });
        // Closed first, and filled once the room says so: whoever got in before the close is
        // counted, so every device numbers the computers from the same seats.
        filling_ = true;
        services_.rooms->SetRoomOpen(false, true);
    });
}

void BackendRooms::OnRoomChanged() {
    if (!filling_) return;
    filling_ = false;
    FillWithComputers();
}

void BackendRooms::FillWithComputers() {
    while (SeatsTaken() < state_.RequiredPlayers) AddBot(SeatsTaken() + 1, true);
}

void BackendRooms::AddBot(int number, bool announce) {
    Opponent bot;
    bot.mId = match::BotId(number);
    // The profile follows from the room's script and the number: the same on every device.
    match::SeededRandom random(Fnv(bot.mId, Fnv(botScript_)));
    const int avatars = Cfg() ? static_cast<int>(Cfg()->botAvatars.size()) : 1;
    const int frames = Cfg() ? static_cast<int>(Cfg()->customAvatarFrames.size()) : 1;
    for (auto& [key, value] : match::CreateFakeData(random, avatars, frames)) bot.data[key].Value = value;
    if (Cfg()) {
        bot.mAvatar = Cfg()->RandomAvatar(ParseDecimalInt(PictureIndexKey(bot.data, StoredKeys::AVATAR_INDEX_KEY)).value_or(0));
        bot.mFrame = Cfg()->GetFrame(ParseDecimalInt(PictureIndexKey(bot.data, StoredKeys::AVATAR_FRAME_INDEX_KEY)).value_or(0));
    }
    state_.ReadyPlayersCount += 1;
    if (announce && state_.RoomOwner) services_.rooms->RaiseEvent(Code(EnumRoom::StartWithBots), std::monostate{});
    OpponentJoined(bot);
}

// ---- the start ----

void BackendRooms::RunStartSequence() {
    if (startSequence_) return;
    startSequence_ = true;
    if (onStartSequence) onStartSequence();
    if (roomOwner)
        services_.rooms->RaiseEvent(Code(state_.Type == GameType::Private ? EnumRoom::BeginPrivateGame : EnumRoom::StartGame),
                                    std::monostate{});
    After(0.5, [this] { StartGame(); });
}

void BackendRooms::StartPrivateMatch() {
    if (state_.mPlayersCount < 2) return;
    RunStartSequence();
}

void BackendRooms::StartGame() {
    if (services_.rooms) services_.rooms->SetRoomOpen(false, true);
    After(startDelay, [this] {
        if (state_.mPlayersCount >= state_.RequiredPlayers || state_.Type == GameType::Private) LoadGameScene();
    });
}

void BackendRooms::LoadGameScene() {
    state_.GameScene = kMatchScene;
    if (state_.gameSceneStarted) return;
    state_.gameSceneStarted = true;
    if (loadMatchScene) return loadMatchScene();
    engine_.scenes().LoadSceneAsync(state_.GameScene);
}

void BackendRooms::OnEvent(const services::RoomEvent& event) {
    switch (event.code) {
        case Code(EnumRoom::BeginPrivateGame):
        case Code(EnumRoom::StartGame):
            Events::RequestStartGame.Call();
            if (!state_.gameSceneStarted) RunStartSequence();
            break;
        case Code(EnumRoom::StartWithBots):
            if (event.senderActor == services_.rooms->localActor()) break;
            // Numbered from the seats taken, as the owner numbered it.
            AddBot(SeatsTaken() + 1, false);
            break;
        case Code(EnumRoom::ReadyToPlay):
            if (std::holds_alternative<std::int32_t>(event.content)) state_.ReadyPlayersCount += 1;
            break;
        default: break;
    }
}

}  // namespace ludo
