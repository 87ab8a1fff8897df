#pragma once

#include <string>

#include "game/core/state/GameManager.h"
#include "game/core/ui/CanvasElement.h"

namespace ludo {

class BackendManager;
class IdentitySignIn;

// The login screen: the choice of how to play, shown after the splash (RequestLoginOptions), and
// the resume of the last login at start. Without a backend (offline tools, tests) only playing
// offline (button 0) and quitting (5) work; the account buttons answer with a note.
class LoginOptions : public CanvasElement {
public:
    // The state it reads and changes and the backend session it logs in through, handed in by
    // the screen's builder.
    explicit LoginOptions(GameManager& state = GameManager::Instance(), BackendManager* backend = nullptr)
        : state_(state), backend_(backend) {}

    enum Button { Offline = 0, Guest = 1, Facebook = 2, Google = 3, Email = 4, Quit = 5, Apple = 6 };
    static constexpr const char* kServerNote = "Signing in needs a server for now";
    static constexpr const char* kNotYetNote = "This sign-in is not available yet";
    // True for the buttons that log in through the backend in this build.
    bool Unlocked(int index) const;

    engine::Node* loadingPanel = nullptr;
    engine::Node* loginPanel = nullptr;  // the row of login buttons
    engine::Node* networkErrorPanel = nullptr;
    engine::Node* appleLoginPanel = nullptr;
    IdentitySignIn* identityDialog = nullptr;  // the providers' sign-in; null without one
    bool NetworkRefreshChanged = false;  // the start-up decision has been taken

    void Subscribe() override;
    void Unsubscribe() override;
    void OnStartShowing() override;
    void Update() override;

    void NetworkRefresh();
    void OnClick(int index);
    void OnExitGame();
    // The e-mail or identity popup was closed without a login: the choices come back.
    void OnEmailClosed();
    // The provider's dialog closed without a login: "User cancelled login", then the choices
    // after a restart.
    void OnIdentityCancelled();
    // "facebook", "google" or "apple" for those buttons, else "".
    static const char* ProviderOf(int index);
    // The stored login type of a button ("GUEST", "FACEBOOK", ...).
    static std::string_view LoginTypeOf(int index);

private:
    void OnRequest() { Show(); }
    static void SetActive(engine::Node* node, bool active);
    void ShowLoading();
    GameManager& state_;
    BackendManager* backend_;
};

}  // namespace ludo
