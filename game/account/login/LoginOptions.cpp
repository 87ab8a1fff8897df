#include "game/account/login/LoginOptions.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "services/analytics/AnalyticsService.h"
#include "game/account/StoredKeys.h"
#include "game/account/login/BackendManager.h"
#include "game/account/login/IdentitySignIn.h"
#include "game/core/startup/StartupHooks.h"
#include "game/core/state/GameManager.h"
#include "game/core/ui/Events.h"

namespace ludo {

void LoginOptions::Subscribe() { Events::RequestLoginOptions += Event<>::Bind(this, &LoginOptions::OnRequest); }
void LoginOptions::Unsubscribe() { Events::RequestLoginOptions -= Event<>::Bind(this, &LoginOptions::OnRequest); }

void LoginOptions::SetActive(engine::Node* node, bool active) {
    // A panel that was never assigned is skipped silently.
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
    if (type == StoredKeys::GUEST_KEY && backend_) {
        ShowLoading();
        backend_->Login();
        return;
    }
    if (type == StoredKeys::EMAIL_ACCOUNT_KEY && backend_) {
        const std::string email = engine().settings().GetString(StoredKeys::EMAIL_ID_KEY);
        const std::string password = backend_->StoredPassword();
        if (!email.empty() && !password.empty()) {
            ShowLoading();
            backend_->LoginWithEmailAccount(email, password);
        } else {
            Events::RequestIdLogin.Call();
        }
        return;
    }
    for (int button : {Facebook, Google, Apple}) {
        const char* provider = ProviderOf(button);
        if (backend_ && type == LoginTypeOf(button) && backend_->ResumeWithProvider(provider)) {
            ShowLoading();
            return;
        }
    }
    if (type != "NONE") {
        // A login this screen cannot resume on its own: the player chooses again.
        engine::Log::Info("Login type " + type + " does not resume here; showing the choices");
    }
    SetActive(loginPanel, true);
    if (auto& initAds = StartupHooks::Get().initAds) initAds();
}

void LoginOptions::ShowLoading() {
    SetActive(loginPanel, false);
    SetActive(loadingPanel, true);
}

const char* LoginOptions::ProviderOf(int index) {
    switch (index) {
        case Facebook: return "facebook";
        case Google: return "google";
        case Apple: return "apple";
        default: return "";
    }
}

std::string_view LoginOptions::LoginTypeOf(int index) {
    switch (index) {
        case Guest: return StoredKeys::GUEST_KEY;
        case Facebook: return StoredKeys::FACEBOOK_KEY;
        case Google: return StoredKeys::GOOGLE_KEY;
        case Email: return StoredKeys::EMAIL_ACCOUNT_KEY;
        case Apple: return StoredKeys::APPLE_KEY;
        default: return "NONE";
    }
}

bool LoginOptions::Unlocked(int index) const {
    if (!backend_ || !backend_->backend()) return false;
    if (index == Guest || index == Email) return true;
    return *ProviderOf(index) && backend_->services().identity;
}

void LoginOptions::OnEmailClosed() {
    engine().settings().SetString(StoredKeys::LOGIN_TYPE_KEY, "NONE");
    (void)engine().settings().Save();
    SetActive(loadingPanel, false);
    SetActive(loginPanel, true);
}

void LoginOptions::OnIdentityCancelled() {
    engine::Log::Info("Login failed, Try Again.");
    engine::Engine& e = engine();
    Events::RequestErrorPopup.Call("Error!", "User cancelled login", [&e] {
        e.settings().SetString(StoredKeys::LOGIN_TYPE_KEY, "NONE");
        (void)e.settings().Save();
        GameManager::Instance().RestartForConnectionRefresh();
    });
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
    auto* analytics = backend_ ? backend_->services().analytics : nullptr;
    // Every choice counts, also the offline one and a locked button.
    if (analytics) analytics->LogEvent("login_click", {{"button", std::to_string(index)}});
    state.OfflineMode = false;
    switch (index) {
        case Offline:
            state.OfflineMode = true;
            Events::RequestLoading.Call(1);
            engine::Log::Info("Offline_mode : playing_Offline = 1");
            if (analytics) analytics->LogEvent("Offline_mode : ", {{"playing_Offline", "1"}});
            return;
        case Quit:
            OnExitGame();
            return;
        default:
            break;
    }
    if (!Unlocked(index)) {
        Events::RequestToast.Call(backend_ && backend_->backend() ? kNotYetNote : kServerNote);
        return;
    }
    switch (index) {
        case Guest:
            ShowLoading();
            engine().settings().SetString(StoredKeys::LOGIN_TYPE_KEY, StoredKeys::GUEST_KEY);
            (void)engine().settings().Save();
            backend_->Login();
            return;
        case Email:
            SetActive(loadingPanel, false);
            SetActive(loginPanel, false);
            engine().settings().SetString(StoredKeys::LOGIN_TYPE_KEY, StoredKeys::EMAIL_ACCOUNT_KEY);
            (void)engine().settings().Save();
            Events::RequestIdLogin.Call();
            return;
        default:
            if (!identityDialog) return;
            SetActive(loadingPanel, false);
            SetActive(loginPanel, false);
            engine().settings().SetString(StoredKeys::LOGIN_TYPE_KEY, LoginTypeOf(index));
            (void)engine().settings().Save();
            identityDialog->Open(ProviderOf(index));
            return;
    }
}

void LoginOptions::OnExitGame() { engine().Quit(); }

}  // namespace ludo
