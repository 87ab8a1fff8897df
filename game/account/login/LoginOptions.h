#pragma once

#include <string>

#include "game/core/state/GameManager.h"
#include "game/core/ui/CanvasElement.h"

namespace ludo {

// The login screen: the choice of how to play, shown after the splash (RequestLoginOptions).
// Until the backend exists only playing offline (button 0) and quitting (5) work; the account
// buttons answer with a note that they need a server.
class LoginOptions : public CanvasElement {
public:
    // The state it reads and changes; the app's own unless a builder or test hands in another.
    explicit LoginOptions(GameManager& state = GameManager::Instance()) : state_(state) {}

    enum Button { Offline = 0, Guest = 1, Facebook = 2, Google = 3, Email = 4, Quit = 5, Apple = 6 };
    static constexpr const char* kServerNote = "Signing in needs a server for now";

    engine::Node* loadingPanel = nullptr;
    engine::Node* loginPanel = nullptr;  // the row of login buttons
    engine::Node* networkErrorPanel = nullptr;
    engine::Node* appleLoginPanel = nullptr;
    bool NetworkRefreshChanged = false;  // the start-up decision has been taken

    void Subscribe() override;
    void Unsubscribe() override;
    void OnStartShowing() override;
    void Update() override;

    void NetworkRefresh();
    void OnClick(int index);
    void OnExitGame();

private:
    void OnRequest() { Show(); }
    static void SetActive(engine::Node* node, bool active);
    GameManager& state_;
};

}  // namespace ludo
