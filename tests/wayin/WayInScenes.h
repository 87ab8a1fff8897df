#pragma once

// What every headless test of the way in sets up: clean process-wide state, the start-up scene
// with the login screen (fixed clock and seed), and the menu scene. Tests that play on add their
// match scene, or a stand-in for it.
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/time/WallClock.h"
#include "game/account/Achievements.h"
#include "game/account/login/BackendManager.h"
#include "game/account/login/LoginScreen.h"
#include "game/core/startup/StartupHooks.h"
#include "game/core/startup/StartupScene.h"
#include "game/core/state/GameManager.h"
#include "game/core/ui/ApplicationManager.h"
#include "game/core/ui/Events.h"
#include "game/ads/AdsManager.h"
#include "game/menus/MenuScene.h"

namespace ludo::testing {

// Events, hooks, tweens and the central state outlive an engine: clear them between tests.
inline void ResetAppState() {
    TweenControl::Reset();
    Events::ClearAll();
    StartupHooks::Reset();
    Achievements::Reset();
    GameManager::ResetInstance();
    AdsManager::Reset();
}

// A member declared before a harness's engine: it resets the app state after the engine and
// its scenes are gone, since their components still use that state while they are destroyed.
struct AppStateReset {
    ~AppStateReset() { ResetAppState(); }
};

// `backend`: answers the session the login screen's account buttons use when the screen is built
// (made after this call, since it resets the central state); none leaves them locked.
// The menu's wall clock (chest timers): fixed, moved on by tests that wait for a chest.
inline std::shared_ptr<engine::FixedWallClock> MenuClock() {
    static auto clock = std::make_shared<engine::FixedWallClock>(638000000000000000LL);
    return clock;
}

inline void RegisterWayInScenes(engine::Engine& engine, std::function<BackendManager*()> backend = {}) {
    ResetAppState();
    engine::Log::SetQuiet(true);
    StartupSceneOptions startup;
    startup.clock = std::make_shared<engine::FixedWallClock>(638000000000000000LL);
    startup.seed = 7;
    startup.extraScreens.push_back([backend](engine::Engine& e) { BuildLoginScreen(e, backend ? backend() : nullptr); });
    RegisterStartupScene(engine, startup);
    RegisterMenuScene(engine, {.seed = 42, .state = nullptr, .clock = MenuClock()});
}

}  // namespace ludo::testing
