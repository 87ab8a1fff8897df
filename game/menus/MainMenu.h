#pragma once

#include <functional>
#include <vector>

#include "engine/core/Components.h"
#include "game/core/state/GameManager.h"
#include "game/core/ui/Base.h"

namespace ludo {

class Config;
class BannerConroller;

// The hub of the menu scene: tab bar, game-start buttons, top row, chest slots and the player's
// name, switched between an online and an offline look. It opens other screens only through their
// request events.
class MainMenu : public Base {
public:
    // The state it reads and changes; the app's own unless a builder or test hands in another.
    explicit MainMenu(GameManager& state = GameManager::Instance()) : state_(state) {}

    // The menu that registered first, while it lives.
    static MainMenu* instance;

    engine::Node* mTitle = nullptr;
    std::vector<engine::Node*> mTopButtons;
    std::vector<engine::Node*> mMiddleButtons;  // each carries a Button
    std::vector<engine::Node*> mBottomButtons;  // each carries a Toggle: Home, Friends, Equipments, Shop
    std::vector<engine::Node*> mChestSlots;
    // The page behind each tab (null: none yet); one page shows at a time.
    std::vector<engine::Node*> mTabPages;
    engine::Node* mRemoveAds = nullptr;
    engine::Node* onlineNote = nullptr;  // says why the online entries are locked
    // The menu's banner holder; none is placed yet (the home page has no free strip), and every
    // banner step is skipped without one.
    BannerConroller* MainBanner = nullptr;
    engine::Node* UILoader = nullptr;
    engine::Text* LoadingTitle = nullptr;
    engine::Text* PlayerName = nullptr;
    engine::Text* LevelText = nullptr;  // "Level n" under the name
    const Config* config = nullptr;

    // Shows an interstitial, then calls done whether it was shown or not; done at once when unset
    // (no ad network yet).
    std::function<void(std::function<void()> done)> showInterstitial;
    // Logs a named analytics event; nothing when unset.
    std::function<void(const char* name)> logEvent;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void OnHome(bool on);
    void OnEquipments(bool on);
    // A tab's toggle changed: the tabs are one group, and a tab without a page stays off.
    void OnTab(int index, bool on);
    // Opens the equipment screen on a tab (0 dice, 1 pawns, 2 trade).
    void OnShowEquipments(int tab);
    void OnShowChests();
    // The shop tab (RequestShop: the wallet's add buttons, an offer without the store).
    void OnShop();
    // The top row: the free rewards, the daily calendar and the fortune wheel.
    void OnFreeRewards();
    void OnDailyRewards();
    void OnFortuneWheel();
    void OnSettings();
    void OnRemoveAds();
    // The game services' achievements and leaderboard screens (nothing when unset: no account).
    void ShowAchivements();
    void ShowLeaderboard();
    std::function<void()> showAchievements;
    std::function<void()> showLeaderboard;
    // A game-start button: 0 two players, 1 four players, 2 a private room; after an interstitial.
    void OnShowConfig(int index);
    void ShowOfflinePanel();
    void OnExitGame();
    void UpdatePlayerInfo();
    void UpdateUI();
    void ShowUILoader(bool show);
    // The banner holder's banners again (the daily calendar and the set-up screens ask on closing).
    void ShowMainBanner();

    // A control that cannot be used yet looks it: muted, with its lock (a child "Lock") showing.
    static void ShowLocked(engine::Node* control, bool locked);

private:
    void OnRequestHome();
    void OnRequestChests();
    void SetTab(int index);
    GameManager& state_;
};

}  // namespace ludo
