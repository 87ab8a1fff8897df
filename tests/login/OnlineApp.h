#pragma once

// The game's start-up and menu scenes on a headless engine, talking to a real ludo-server through
// the app's own services, with its settings and secrets in files of a folder (so a second
// OnlineApp on the same folder is the same device after a restart).
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "engine/core/Automation.h"
#include "engine/core/Engine.h"
#include "engine/settings/SqliteSettingsStore.h"
#include "game/account/login/BackendManager.h"
#include "game/account/login/LoginScreen.h"
#include "game/core/startup/EngineAppLifecycle.h"
#include "game/online/setup/ConnectionController.h"
#include "services/ServerConnection.h"
#include "tests/wayin/WayInScenes.h"

namespace ludo::testing {

inline constexpr const char* kGuestButton = "LoginCanvas/LoginOptions/LoginPanel/Accounts/Guest";
inline constexpr const char* kLoginPanel = "LoginCanvas/LoginOptions/LoginPanel";
inline constexpr const char* kErrorPopup = "PopupCanvas/ErrorPopup";

struct OnlineApp {
    AppStateReset reset;  // after the engine
    engine::Engine engine;
    std::unique_ptr<engine::SettingsStore> secrets;
    std::unique_ptr<services::ServerConnection> connection;
    std::unique_ptr<EngineAppLifecycle> lifecycle;
    std::unique_ptr<BackendManager> backend;
    std::unique_ptr<ConnectionController> connectivity;
    engine::FixedWallClock clock{638000000000000000LL};
    engine::Automation bot{engine};

    // `adjust`: adds the services the server does not stand behind (the store, the ad network).
    OnlineApp(const std::filesystem::path& dir, std::uint16_t port,
              const std::function<void(services::Services&)>& adjust = {}) {
        ResetAppState();
        engine::Log::SetQuiet(std::getenv("LUDO_TEST_LOG") == nullptr);
        auto stores = engine::OpenUserStores(dir);
        if (stores.ok()) {
            engine.SetSettings(std::move(stores->settings));
            secrets = std::move(stores->secrets);
        }
        connection = std::make_unique<services::ServerConnection>(
            [this](std::function<void()> work) { engine.mainThread().Post(std::move(work)); },
            net::Endpoint{"127.0.0.1", port});
        connection->http().SetTimeout(std::chrono::milliseconds(3000));
        lifecycle = std::make_unique<EngineAppLifecycle>(engine);
        GameManager::SetLifecycle(lifecycle.get());
        services::Services services = connection->services();
        if (adjust) adjust(services);
        backend = std::make_unique<BackendManager>(engine, services, *secrets, GameManager::Instance(), clock);
        backend->InstallStartupHooks();
        connection->http().SetOnSessionEnded([this] { backend->SessionEnded(); });
        connectivity = std::make_unique<ConnectionController>(engine, GameManager::Instance());
        StartupSceneOptions startup;
        startup.clock = std::make_shared<engine::FixedWallClock>(638000000000000000LL);
        startup.seed = 7;
        startup.services = services;
        startup.extraScreens.push_back([this](engine::Engine& e) { BuildLoginScreen(e, backend.get()); });
        RegisterStartupScene(engine, startup);
        RegisterMenuScene(engine, {.seed = 42});
        bot.frameTime = 0.1;
    }
    ~OnlineApp() {
        connectivity.reset();
        backend.reset();
        connection.reset();  // stops the network thread before the engine goes
        GameManager::SetLifecycle(nullptr);
    }

    void Start() {
        engine.scenes().LoadScene(kStartupSceneIndex);
        bot.StepSeconds(4.3);
    }
    // Steps frames, giving the network thread real time between them, until `condition` holds.
    bool WaitFor(const std::function<bool()>& condition, double realSeconds = 20) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            bot.StepFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    engine::RecordingPlatform& platform() { return static_cast<engine::RecordingPlatform&>(engine.platform()); }
    bool InMenu() { return engine.scenes().activeName() == kMenuSceneName && GameManager::Instance().isLogedIn; }
    bool Uploaded() const {
        return backend->upload() && !backend->upload()->running() && GameManager::Instance().PlayerData.PendingUpload().empty();
    }
};

}  // namespace ludo::testing
