#include "game/menus/MainMenu.h"

#include "engine/core/Engine.h"
#include "game/ads/BannerConroller.h"
#include "game/core/config/StaticDataController.h"
#include "game/core/state/GameManager.h"
#include "game/core/ui/Events.h"
#include "game/online/setup/OfflineMatchSetup.h"
#include "game/account/StoredKeys.h"

namespace ludo {

MainMenu* MainMenu::instance = nullptr;

void MainMenu::Awake() {
    if (!instance) instance = this;
    // The pointer is borrowed: the holder keeps ownership, so it must outlive this menu. Without a
    // holder, a config set earlier stays in place.
    if (auto* holder = StaticDataController::Instance(); holder && holder->mConfig) config = holder->mConfig.get();
}

void MainMenu::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void MainMenu::OnEnable() {
    Events::RequestHome += Event<>::Bind(this, &MainMenu::OnRequestHome);
    Events::RequestShop += Event<>::Bind(this, &MainMenu::OnShop);
    // The chest slots are the home page's: asking for the chest list, or closing it, shows home.
    Events::RequestChests += Event<>::Bind(this, &MainMenu::OnRequestChests);
    Events::RequestPopupClose += Event<>::Bind(this, &MainMenu::OnRequestChests);
    // Every time the menu becomes active it refreshes itself (and logs the visit).
    Events::RequestHome.Call();
    Events::RequestUpdateUI += Event<>::Bind(this, &MainMenu::UpdateUI);
    Events::ShowUILoader += Event<bool>::Bind(this, &MainMenu::ShowUILoader);
}

void MainMenu::OnDisable() {
    Events::RequestHome -= Event<>::Bind(this, &MainMenu::OnRequestHome);
    Events::RequestShop -= Event<>::Bind(this, &MainMenu::OnShop);
    Events::RequestChests -= Event<>::Bind(this, &MainMenu::OnRequestChests);
    Events::RequestPopupClose -= Event<>::Bind(this, &MainMenu::OnRequestChests);
    Events::RequestUpdateUI -= Event<>::Bind(this, &MainMenu::UpdateUI);
    Events::ShowUILoader -= Event<bool>::Bind(this, &MainMenu::ShowUILoader);
    Base::OnDisable();
}

void MainMenu::OnRequestHome() {
    UpdateUI();
    if (logEvent) logEvent("Entering_MainMenu");
}

void MainMenu::OnRequestChests() { SetTab(0); }

void MainMenu::OnHome(bool on) {
    if (on) Events::RequestHome.Call();
}

void MainMenu::SetTab(int index) {
    if (index < 0 || index >= static_cast<int>(mBottomButtons.size())) return;
    for (int i = 0; i < static_cast<int>(mBottomButtons.size()); ++i)
        if (auto* toggle = mBottomButtons[static_cast<std::size_t>(i)]->GetComponent<engine::Toggle>())
            toggle->SetIsOn(i == index, false);
    for (int i = 0; i < static_cast<int>(mTabPages.size()); ++i)
        if (engine::Node* page = mTabPages[static_cast<std::size_t>(i)]) page->SetActive(i == index);
}

void MainMenu::OnTab(int index, bool on) {
    if (!on) {
        // A tab turns off only by another turning on: tapping the open tab keeps it open.
        bool anyOn = false;
        for (engine::Node* n : mBottomButtons)
            if (auto* toggle = n->GetComponent<engine::Toggle>()) anyOn = anyOn || toggle->isOn();
        if (!anyOn) SetTab(index);
        return;
    }
    const bool hasPage = index >= 0 && index < static_cast<int>(mTabPages.size()) &&
                         mTabPages[static_cast<std::size_t>(index)];
    if (index == 0) OnHome(true);
    else if (index == 2) OnEquipments(true);
    else if (!hasPage) SetTab(0);  // the friends come later
    else SetTab(index);
}

void MainMenu::OnShop() {
    const bool hasPage = mTabPages.size() > 3 && mTabPages[3];
    if (hasPage) SetTab(3);
}

void MainMenu::OnEquipments(bool on) {
    if (on) OnShowEquipments(0);
}

void MainMenu::OnShowEquipments(int tab) {
    SetTab(2);
    Events::RequestEquipments.Call(tab, false);
}

void MainMenu::OnShowChests() { Events::RequestChests.Call(); }
void MainMenu::OnFreeRewards() { Events::RequestFreeRewards.Call(); }
void MainMenu::OnDailyRewards() { Events::RequestDailyRewards.Call(); }
void MainMenu::OnFortuneWheel() { Events::RequestFortuneWheel.Call(); }
void MainMenu::OnSettings() { Events::RequestSettings.Call(); }
void MainMenu::OnRemoveAds() { Events::RequestRemoveAds.Call(); }
void MainMenu::ShowAchivements() {
    if (showAchievements) showAchievements();
}
void MainMenu::ShowLeaderboard() {
    if (showLeaderboard) showLeaderboard();
}

void MainMenu::ShowLocked(engine::Node* control, bool locked) {
    engine::Node* lock = control->Find("Lock");
    if (!lock) return;  // never locked (the Home tab)
    lock->SetActive(locked);
    const float alpha = locked ? 0.55f : 1.0f;
    // A button's face is muted; a tab has no face of its own.
    if (control->GetComponent<engine::Button>())
        if (auto* image = control->GetComponent<engine::Image>())
            image->color = locked ? engine::Color{0.50f, 0.48f, 0.66f, 1} : engine::Color{};
    for (const char* part : {"Label", "Icon"}) {
        engine::Node* n = control->Find(part);
        if (!n) continue;
        if (auto* text = n->GetComponent<engine::Text>()) text->color.a = alpha;
        if (auto* image = n->GetComponent<engine::Image>()) image->color.a = alpha;
    }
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
    for (engine::Node* n : mMiddleButtons)
        if (auto* button = n->GetComponent<engine::Button>()) ShowLocked(n, !button->interactable);
    if (onlineNote) onlineNote->SetActive(offline);
    for (engine::Node* n : mBottomButtons)
        if (auto* toggle = n->GetComponent<engine::Toggle>()) ShowLocked(n, !toggle->interactable);
    if (mRemoveAds) {
        mRemoveAds->SetActive(state.IsConnected());
        if (state.PlayerData.GetKeyValue(StoredKeys::REMOVE_ADS_KEY) == "TRUE") mRemoveAds->SetActive(false);
    }
    UpdatePlayerInfo();
}

void MainMenu::UpdatePlayerInfo() {
    if (LevelText) LevelText->text = "Level " + std::to_string(state_.PlayerData.PlayerLevel());
    if (!PlayerName) return;
    std::string name = state_.PlayerData.PlayerName();
    // Without a login there is no stored name yet: the local seat's id stands in.
    PlayerName->text = name.empty() ? std::string(kLocalPlayerId) : name;
}

void MainMenu::ShowUILoader(bool show) {
    // Hiding the loader also puts back "Loading Game", the text it was built with.
    if (LoadingTitle) LoadingTitle->text = show ? "Loading Video" : "Loading Game";
    if (UILoader) UILoader->SetActive(show);
}

void MainMenu::ShowMainBanner() {
    if (MainBanner) MainBanner->ShowAdsOnDemand();
}

void MainMenu::OnShowConfig(int index) {
    // The state outlives the menu, so the choice lands even if an ad ran past the menu's end.
    auto choose = [&state = state_, index] {
        if (index == 0) state.Type = GameType::TwoPlayer;
        else if (index == 1) state.Type = GameType::FourPlayer;
        else if (index == 2) state.Type = GameType::Private;
        if (state.Type == GameType::Private) Events::RequestPrivateConfig.Call(0);
        else Events::RequestGameConfig.Call();
    };
    // With a banner holder the set-up opens once its banner has had its time (the long hide).
    BannerConroller* banner = MainBanner;
    auto open = [banner, choose, life = LifeToken()] {
        if (banner && !life.expired()) banner->HideAds(choose, false);
        else choose();
    };
    if (showInterstitial) showInterstitial(open);
    else open();
}

void MainMenu::ShowOfflinePanel() {
    // The callback captures nothing, so an ad hook may keep it and call it later, even after this
    // menu is gone. The hook has to call it in every case, or the offline request is never raised.
    auto raise = [] { Events::RequesOfflineMode.Call(); };
    if (showInterstitial) showInterstitial(raise);
    else raise();
}

void MainMenu::OnExitGame() { engine().Quit(); }

}  // namespace ludo
