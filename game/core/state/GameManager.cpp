/*
 * Holds the single game state and drives the restart after a lost connection. The lifecycle
 * pointer sits in a slot of its own, so resetting or dropping the state leaves it installed.
 * SetIsConnected(false) leads through RestartForConnectionRefresh to the lifecycle, which does the
 * teardown and the reload.
 */
#include "game/core/state/GameManager.h"

#include <spdlog/spdlog.h>

namespace ludo {

namespace {
std::unique_ptr<GameManager>& Slot() {
    static std::unique_ptr<GameManager> instance;
    return instance;
}
AppLifecycle*& LifecycleSlot() {
    static AppLifecycle* lifecycle = nullptr;
    return lifecycle;
}
}  // namespace

GameManager& GameManager::Instance() {
    auto& slot = Slot();
    if (!slot) slot.reset(new GameManager());
    return *slot;
}

// The connection flag also returns to its default, true, by plain assignment, so no restart is
// triggered here.
void GameManager::resetAllDataOnLogout() {
    auto& slot = Slot();
    if (!slot) {
        slot.reset(new GameManager());
        return;
    }
    // In place, so that a caller running inside the old state is not left on freed memory.
    *slot = GameManager();
}

// References taken from Instance() dangle after this call.
void GameManager::ResetInstance() {
    Slot().reset();
}

void GameManager::SetLifecycle(AppLifecycle* lifecycle) {
    LifecycleSlot() = lifecycle;
}
AppLifecycle* GameManager::Lifecycle() {
    return LifecycleSlot();
}

void GameManager::SetIsConnected(bool value) {
    isConnected = value;
    if (value) return;
    AppLifecycle* lifecycle = Lifecycle();
    if (!lifecycle) {
        spdlog::warn("Connection lost; no app lifecycle installed, so the app is not restarted");
        return;
    }
    // The old flag is not compared, so a second false in scene 1 or later restarts again.
    if (lifecycle->ActiveSceneBuildIndex() > 0) RestartForConnectionRefresh();
}

void GameManager::resetAllData() {
    ReadyPlayersCount = 0;
    gameSceneStarted = false;
    mPlayersCount = 0;
    StopTimer = false;
    JoinedByID = false;
    if (isConnected) OfflineMode = false;
}

void GameManager::RestartForConnectionRefresh() {
    // Cleared before the lifecycle check, so both flags are reset even when nothing is reloaded.
    isLogedIn = false;
    gameSceneStarted = false;
    AppLifecycle* lifecycle = Lifecycle();
    if (!lifecycle) {
        spdlog::warn("Connection refresh requested; no app lifecycle installed, nothing reloaded");
        return;
    }
    lifecycle->DestroyPersistentObjects();
    lifecycle->RequestLoading(0);
}

}  // namespace ludo
