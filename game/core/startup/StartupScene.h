#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/time/WallClock.h"
#include "game/core/startup/Reminder.h"
#include "services/Services.h"

namespace ludo {

class ToastMessage;

struct StartupSceneOptions {
    std::filesystem::path dataDir;  // the configuration catalogues; empty: <assets>/data
    std::shared_ptr<const engine::WallClock> clock;  // for the reminder; the system clock when empty
    ReminderIdentity identity;
    unsigned seed = 0;  // 0: random
    // Screens of other subsystems that live in this scene (the login choice), built after the
    // splash and below the popups.
    std::vector<std::function<void(engine::Engine&)>> extraScreens;
    // The outside services; entries left null are skipped (offline tools, most tests).
    services::Services services;
};

inline constexpr int kStartupSceneIndex = 0;
inline constexpr const char* kStartupSceneName = "StartupScene";

// Registers the start-up scene (index 0) with the engine.
void RegisterStartupScene(engine::Engine& engine, StartupSceneOptions options = {});
// The popups every scene shares (exit, confirm, alert, error), its loading screen and the toast,
// on a root "PopupCanvas" above the scene's screens.
void BuildPopupCanvas(engine::Engine& engine);
// The loading screen of scene changes and the toast, as every scene's popup canvas holds them.
void BuildLoadingScreen(engine::Node* canvas);
ToastMessage* BuildToast(engine::Node* canvas);
// Builds it into the engine's tree (what a load of index 0 runs).
void BuildStartupScene(engine::Engine& engine, const StartupSceneOptions& options);

}  // namespace ludo
