#pragma once

// Devices of online matches in one test process: each its own headless engine with in-memory
// settings, its own central state, its own connection to a real ludo-server on 127.0.0.1, the
// room side of the backend session and the match scene. The local player is played by taps on its
// dice and its highlighted pawns, as a person would.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Automation.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/settings/SqliteSettingsStore.h"
#include "game/core/config/StaticDataController.h"
#include "game/core/startup/StartupScene.h"
#include "game/core/state/GameManager.h"
#include "game/match/screen/GameGUIController.h"
#include "game/match/screen/LudoGameController.h"
#include "game/match/screen/LudoPawnController.h"
#include "game/match/screen/MatchRoom.h"
#include "game/match/screen/MatchScene.h"
#include "game/match/screen/PlayerController.h"
#include "game/match/screen/GameDiceController.h"
#include "game/online/rooms/BackendRooms.h"
#include "services/ServerConnection.h"
#include "services/backend/BackendService.h"

namespace ludo::testing {

// The catalogues, read once by the start-up scene as the app does.
inline std::shared_ptr<const Config> LoadConfig() {
    static std::shared_ptr<const Config> config;
    if (config) return config;
    engine::Engine loader;
    RegisterStartupScene(loader, {});
    loader.scenes().LoadScene(kStartupSceneIndex);
    loader.Step(0.016);
    if (StaticDataController::Instance()) config = StaticDataController::Instance()->mConfig;
    return config;
}

struct Client {
    std::string name;
    engine::Engine engine;
    engine::Automation bot{engine};
    std::unique_ptr<engine::SettingsStore> secrets;
    std::unique_ptr<services::ServerConnection> connection;
    GameManager state;
    std::unique_ptr<BackendRooms> rooms;
    std::vector<std::string> record;  // the match's record as this device wrote it
    bool plays = true;                // taps for the local player
    std::function<void()> beforeTap;  // a modified device's extra deeds, after each frame
    std::vector<std::string> toasts;

    // `dataDir`: where the device keeps its settings (the same folder again is the same device
    // after a restart); empty: in memory, or `store` when one is given.
    Client(std::uint16_t port, std::shared_ptr<const Config> config, std::string who, std::uint64_t seed,
           const std::filesystem::path& dataDir = {}, std::unique_ptr<engine::SettingsStore> store = nullptr)
        : name(std::move(who)) {
        if (store) {
            // A store the test keeps a hand on (one that can be killed).
            engine.SetSettings(std::move(store));
            state.PlayerData.AttachStores(&engine.settings());
        } else if (!dataDir.empty()) {
            if (auto stores = engine::OpenUserStores(dataDir); stores.ok()) {
                engine.SetSettings(std::move(stores->settings));
                secrets = std::move(stores->secrets);
            }
        }
        // The player's data kept on the device, as the app keeps it (what the wallet's journal of
        // owed and paid rewards lives in).
        state.PlayerData.AttachStores(&engine.settings(), secrets.get());
        for (std::string_view key : {"COINS", "TOTAL_WINS_WINS", "TWO_PLAYER_WINS", "FOUR_PLAYER_WINS", "PLAYER_XP",
                                     "PLAYER_LEVEL", "TOTAL_EARNINGS", "GAMES_PLAYED"})
            if (engine.settings().HasKey(key))
                state.PlayerData.UpdateOrAddUserData(key, engine.settings().GetString(key, "0"));
        connection = std::make_unique<services::ServerConnection>(
            [this](std::function<void()> work) { engine.mainThread().Post(std::move(work)); },
            net::Endpoint{"127.0.0.1", port});
        connection->http().SetTimeout(std::chrono::milliseconds(5000));
        services::Services s = connection->services();
        bool done = false, ok = false;
        s.backend->LoginWithCustomId("device-" + name, "0123456789abcdef0123456789abcdef-" + name, true,
                                     [&](engine::StatusOr<services::LoginResult> r) { ok = r.ok(), done = true; });
        Pump([&] { return done; });
        if (!ok) return;
        done = false;
        s.backend->UpdateUserData({{"PLAYER_NAME", name}, {"LOGIN_TYPE", "GUEST"}, {"PLAYER_LEVEL", "3"}}, true,
                                  [&](engine::Status) { done = true; });
        Pump([&] { return done; });
        state.PlayerData.SetPlayerName(name);
        rooms = std::make_unique<BackendRooms>(engine, s, state, config);
        rooms->onToast = [this](const std::string& t) { toasts.push_back(t); };
        MatchSceneOptions options;
        options.seed = seed;
        options.state = &state;
        options.config = config;
        options.rooms = s.rooms;
        options.record = [this](const std::string& line) { record.push_back(line); };
        options.shell.backend = s.backend;  // the short profiles read other players' data
        RegisterMatchScene(engine, options);
        rooms->ConnectAfterLogin();
        Pump([&] { return rooms->isInLobby || connection->rooms().inRoom(); });
    }
    ~Client() {
        rooms.reset();
        connection.reset();  // the network thread stops before the engine goes
    }

    void Pump(const std::function<bool()>& done, double realSeconds = 10) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (!done() && std::chrono::steady_clock::now() < end) {
            engine.Step(0.02);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // A random match of this mode, type and entry fee.
    void LookForMatch(GameMode mode, GameType type, int fee) {
        state.Mode = mode;
        state.Type = type;
        state.RequiredPlayers = type == GameType::FourPlayer ? 4 : 2;
        state.PayoutCoins = fee;
        state.OfflineMode = false;
        rooms->JoinRoomAndStartGame();
    }

    services::ServerRooms& roomService() { return connection->rooms(); }
    const std::string& id() const { return rooms->BackendId; }

    // A private room of this mode: the code it got.
    std::string HostPrivate(GameMode mode) {
        state.Mode = mode;
        state.Type = GameType::Private;
        state.PayoutCoins = 0;
        state.RequiredPlayers = 4;
        state.OfflineMode = false;
        rooms->CreatePrivateRoom("");
        return rooms->roomName;
    }
    void JoinPrivate(const std::string& code, GameMode mode) {
        state.RequiredPlayers = 4;
        state.OfflineMode = false;
        rooms->JoinRoomByID(code, 0, mode);
    }
    const std::vector<std::string>& Ignored() {
        static const std::vector<std::string> none;
        auto* gui = Gui();
        return gui && gui->room ? gui->room->ignored() : none;
    }
    // The seat in turn on this device, by id ("" outside a match).
    std::string InTurn() {
        auto* gui = Gui();
        return gui && !gui->IsGameFinished ? gui->currentPlayerIndex : std::string();
    }

    GameGUIController* Gui() {
        engine::Node* n = bot.Find("GameCanvas/GUI");
        return n && engine.scenes().activeName() == kMatchSceneName ? n->GetComponent<GameGUIController>() : nullptr;
    }
    bool InMatch() { return Gui() != nullptr; }
    bool Finished() {
        auto* gui = Gui();
        return gui && gui->IsGameFinished;
    }

    // One frame, and the local player's tap when one is due.
    void Step(double dt) {
        engine.Step(dt);
        if (beforeTap) beforeTap();
        if (!plays) return;
        GameGUIController* gui = Gui();
        if (!gui || gui->IsGameFinished) return;
        PlayerController* me = gui->mPlayers[0];
        if (bot.IsActive("GameCanvas/WatchOrLeavePopupHolder/WatchOrLeavePopup")) {
            (void)bot.Tap("GameCanvas/WatchOrLeavePopupHolder/WatchOrLeavePopup/Frame/Watch");
            return;
        }
        if (me->mDice->clickable() && !me->mDice->rolling) {
            (void)bot.Tap("GameCanvas/Seat0/Dice");
            return;
        }
        for (int i = 0; i < 4; ++i)
            if (me->mPawns[static_cast<std::size_t>(i)]->button->interactable) {
                (void)bot.Tap("GameCanvas/Pawns/Pawn0_" + std::to_string(i));
                return;
            }
    }
};

// Steps every device a frame at a time, with a little real time for the network between rounds,
// until `done` or `gameSeconds` of game time have passed; whether `done` became true. Played
// matches run as fast as the machine goes; where waits in game time race answers that take real
// time (matchmaking: the 5 s before computers fill a room), `realTime` keeps game time from
// running ahead of the clock, so a loaded machine does not change what happens.
inline bool RunAll(const std::vector<Client*>& clients, const std::function<bool()>& done, double gameSeconds,
                   bool realTime = false, double dt = 0.05) {
    const auto start = std::chrono::steady_clock::now();
    for (double t = 0; t < gameSeconds; t += dt) {
        if (done()) return true;
        for (Client* c : clients) c->Step(dt);
        if (realTime) std::this_thread::sleep_until(start + std::chrono::duration<double>(t + dt));
        else std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return done();
}

}  // namespace ludo::testing
