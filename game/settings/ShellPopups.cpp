#include "game/settings/ShellPopups.h"

#include "game/account/login/BackendManager.h"
#include "game/account/login/IdentitySignIn.h"
#include "game/core/ui/CanvasManager.h"
#include "game/social/screens/ProfileScreens.h"

namespace ludo {

void BuildShellPopups(engine::Engine& engine, GameManager& state, const Config* config, const ShellOptions& options) {
    engine::Node* canvas = engine.CreateRoot("ShellCanvas", kShellCanvasOrder)->Stretch();
    BackendManager* account = options.account;
    services::BackendService* backend = options.backend ? options.backend : account ? account->backend() : nullptr;
    BuildProfileScreens(canvas, state, config, backend);
    AccountActions actions;
    IdentitySignIn* facebook = account ? BuildIdentitySignIn(canvas, account) : nullptr;
    if (account) {
        actions.logOut = [account] { account->LogOutRestart(false); };
        actions.backendId = [account] { return account->BackendId; };
        actions.connectFacebook = [facebook] { facebook->Open("facebook"); };
    } else if (backend) {
        actions.backendId = [backend] { return backend->accountId(); };
    }
    SettingsScreen* settings = BuildSettingsScreen(canvas, state, options.links, std::move(actions));
    if (config) {
        if (!config->BuildVersion.empty()) settings->buildVersion = config->BuildVersion;
        if (!config->BuildCode.empty()) settings->buildCode = config->BuildCode;
        settings->links.appId = config->StoreAppId;
    }
    canvas->AddComponent<CanvasManager>();
}

}  // namespace ludo
