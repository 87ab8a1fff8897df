#pragma once

#include "engine/core/Engine.h"

namespace ludo {

class BackendManager;

// Builds the login screen on its own root "LoginCanvas" (above the splash, below the popups):
// "LoginCanvas/LoginOptions" with the panels "LoginPanel" (buttons "PlayOffline" and, in
// "Accounts", "Guest", "Facebook", "Google", "Email", "Apple"), "LoadingPanel" and
// "NetworkErrorPanel". Pass it to the start-up scene's extra screens. `backend` (may be null: no
// account login) is the session the account buttons and the resume log in through.
void BuildLoginScreen(engine::Engine& engine, BackendManager* backend = nullptr);

}  // namespace ludo
