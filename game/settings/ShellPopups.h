#pragma once

// The popups every scene with a menu or a match offers: settings, the profiles and the name
// editor (root "ShellCanvas", above the economy's popups and under the generic ones).

#include "engine/core/Engine.h"
#include "game/core/config/Config.h"
#include "game/core/state/GameManager.h"
#include "game/settings/SettingsScreen.h"

namespace ludo {

class BackendManager;
namespace services {
class BackendService;
}

struct ShellOptions {
    BackendManager* account = nullptr;  // log-out and the Facebook sign-in; null: those rows do nothing
    services::BackendService* backend = nullptr;  // other players' data; null: the account's backend
    SettingsLinks links;
};

// Under the economy's popups (order 6), so a shortfall offer shows over a profile.
inline constexpr int kShellCanvasOrder = 5;

void BuildShellPopups(engine::Engine& engine, GameManager& state, const Config* config, const ShellOptions& options);

}  // namespace ludo
