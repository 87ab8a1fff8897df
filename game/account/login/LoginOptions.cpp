#include "game/account/login/LoginOptions.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/account/StoredKeys.h"
#include "game/core/startup/StartupHooks.h"
#include "game/core/state/GameManager.h"
#include "game/core/ui/Events.h"

namespace ludo {

void LoginOptions::Subscribe() { Events::RequestLoginOptions += Event<>::Bind(this, &LoginOptions::OnRequest); }
void LoginOptions::Unsubscribe() { Events::RequestLoginOptions -= Event<>::Bind(this, &LoginOptions::OnRequest); }

void LoginOptions::SetActive(engine::Node* node, bool active) {
    if (node) node->SetActive(active);
}

void LoginOptions::OnStartShowing() {
    SetActive(loadingPanel, false);
    SetActive(loginPanel, false);
    SetActive(networkErrorPanel, false);
    NetworkRefresh();
    SetActive(appleLoginPanel, false);
}

void LoginOptions::NetworkRefresh() {
    if (!engine().platform().IsNetworkReachable()) {
        SetActive(networkErrorPanel, true);
        NetworkRefreshChanged = false;
        return;
    }
    if (NetworkRefreshChanged) return;
    NetworkRefreshChanged = true;
    SetActive(networkErrorPanel, false);
    std::string type = engine().settings().GetString(StoredKeys::LOGIN_TYPE_KEY, "NONE");
    if (type != "NONE") {
        // No account login can resume before the backend exists; the player chooses again.
        engine::Log::Info("Login type " + type + " cannot resume without a server; showing the choices");
    }
    SetActive(loginPanel, true);
    if (auto& initAds = StartupHooks::Get().initAds) initAds();
}

void LoginOptions::Update() {
    if (networkErrorPanel && networkErrorPanel->activeSelf()) NetworkRefresh();
    if (engine().input().BackPressed()) {
        OnExitGame();
        return;
    }
    if (state_.isLogedIn) Deactivate();
}

void LoginOptions::OnClick(int index) {
    GameManager& state = state_;
    state.OfflineMode = false;
    switch (index) {
        case Offline:
            state.OfflineMode = true;
            Events::RequestLoading.Call(1);
            engine::Log::Info("Offline_mode : playing_Offline = 1");
            return;
        case Quit:
            OnExitGame();
            return;
        default:
            Events::RequestToast.Call(kServerNote);
            return;
    }
}

void LoginOptions::OnExitGame() { engine().Quit(); }

}  // namespace ludo
