#include "game/menus/MainMenu.h"

#include "engine/core/Engine.h"
#include "game/core/config/StaticDataController.h"
#include "game/core/state/GameManager.h"
#include "game/core/ui/Events.h"
#include "game/online/setup/OfflineMatchSetup.h"
#include "game/account/StoredKeys.h"

namespace ludo {

MainMenu* MainMenu::instance = nullptr;

void MainMenu::Awake() {
    if (!instance) instance = this;
    if (auto* holder = StaticDataController::Instance(); holder && holder->mConfig) config = holder->mConfig.get();
}

void MainMenu::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void MainMenu::OnEnable() {
    Events::RequestHome += Event<>::Bind(this, &MainMenu::OnRequestHome);
    // Every time the menu becomes active it refreshes itself (and logs the visit).
    Events::RequestHome.Call();
    Events::RequestUpdateUI += Event<>::Bind(this, &MainMenu::UpdateUI);
    Events::ShowUILoader += Event<bool>::Bind(this, &MainMenu::ShowUILoader);
}

void MainMenu::OnDisable() {
    Events::RequestHome -= Event<>::Bind(this, &MainMenu::OnRequestHome);
    Events::RequestUpdateUI -= Event<>::Bind(this, &MainMenu::UpdateUI);
    Events::ShowUILoader -= Event<bool>::Bind(this, &MainMenu::ShowUILoader);
    Base::OnDisable();
}

void MainMenu::OnRequestHome() {
    UpdateUI();
    if (logEvent) logEvent("Entering_MainMenu");
}

void MainMenu::OnHome(bool on) {
    if (on) Events::RequestHome.Call();
}

void MainMenu::SetTab(int index) {
    if (index < 0 || index >= static_cast<int>(mBottomButtons.size())) return;
    if (auto* toggle = mBottomButtons[index]->GetComponent<engine::Toggle>()) toggle->SetIsOn(true, false);
}

void MainMenu::UpdateUI() {
    GameManager& state = state_;
    SetTab(0);
    for (engine::Node* n : mTopButtons) n->SetActive(false);
    for (engine::Node* n : mMiddleButtons) {
        if (auto* button = n->GetComponent<engine::Button>()) button->interactable = false;
        n->SetActive(false);
        n->SetActive(true);
    }
    for (engine::Node* n : mChestSlots) n->SetActive(false);
    for (engine::Node* n : mBottomButtons) n->SetActive(false);
    bool offline = !state.IsConnected() || state.OfflineMode;
    if (offline) {
        for (engine::Node* n : mBottomButtons) {
            n->SetActive(true);
            if (auto* toggle = n->GetComponent<engine::Toggle>()) toggle->interactable = false;
        }
    } else {
        for (engine::Node* n : mTopButtons) n->SetActive(true);
        for (engine::Node* n : mMiddleButtons) {
            if (auto* button = n->GetComponent<engine::Button>()) button->interactable = true;
            n->SetActive(true);
        }
        for (engine::Node* n : mChestSlots) n->SetActive(true);
        for (engine::Node* n : mBottomButtons) {
            n->SetActive(true);
            if (auto* toggle = n->GetComponent<engine::Toggle>()) toggle->interactable = true;
        }
    }
    if (mRemoveAds) {
        mRemoveAds->SetActive(state.IsConnected());
        if (state.PlayerData.GetKeyValue(StoredKeys::REMOVE_ADS_KEY) == "TRUE") mRemoveAds->SetActive(false);
    }
    UpdatePlayerInfo();
}

void MainMenu::UpdatePlayerInfo() {
    if (!PlayerName) return;
    std::string name = state_.PlayerData.PlayerName();
    // Without a login there is no stored name yet: the local seat's id stands in.
    PlayerName->text = name.empty() ? std::string(kLocalPlayerId) : name;
}

void MainMenu::ShowUILoader(bool show) {
    if (LoadingTitle) LoadingTitle->text = show ? "Loading Video" : "Loading Game";
    if (UILoader) UILoader->SetActive(show);
}

void MainMenu::ShowOfflinePanel() {
    auto raise = [] { Events::RequesOfflineMode.Call(); };
    if (showInterstitial) showInterstitial(raise);
    else raise();
}

void MainMenu::OnExitGame() { engine().Quit(); }

}  // namespace ludo
