#include "game/core/startup/ExitPopup.h"

#include "engine/core/Engine.h"
#include "game/core/startup/StartupHooks.h"
#include "game/core/ui/Events.h"
#include "game/account/StoredKeys.h"

namespace ludo {

void ExitPopup::Subscribe() { Events::RequestExitGame += ludo::Event<>::Bind(this, &ExitPopup::OnRequestExit); }
void ExitPopup::Unsubscribe() { Events::RequestExitGame -= ludo::Event<>::Bind(this, &ExitPopup::OnRequestExit); }

void ExitPopup::OnStartShowing() {
    auto& hooks = StartupHooks::Get();
    auto markOffline = [] {
        auto& h = StartupHooks::Get();
        if (h.callServerFunction) h.callServerFunction("SendOfflineStatusToAllFriends", {{"keyName", std::string(StoredKeys::PLAYER_ONLINE_KEY)}, {"valueString", "FALSE"}});
    };
    if (hooks.updateLiveUserData)
        hooks.updateLiveUserData(markOffline);
    else
        markOffline();
}

void ExitPopup::Yes() { engine().Quit(); }

void QuitGame::Update() {
    if (engine().input().BackPressed()) Events::RequestExitGame.Call();
}

void QuitOnEscapeOrBack::Update() {
    if (engine().input().BackPressed()) engine().Quit();
}

}  // namespace ludo
