#include "game/menus/MenuScene.h"

#include "game/core/config/Config.h"
#include "game/core/startup/ExitPopup.h"
#include "game/core/startup/StartupScene.h"
#include "game/core/config/StaticDataController.h"
#include "game/core/state/GameManager.h"
#include "game/core/ui/CanvasManager.h"
#include "game/core/ui/Events.h"
#include "game/core/ui/Theme.h"
#include "game/menus/NotificationIndicator.h"
#include "game/core/ui/Widgets.h"
#include "game/ads/AdScreens.h"
#include "game/ads/AdsManager.h"
#include "game/ads/RewardedAdStandIn.h"
#include "game/economy/screens/OpenChestPopup.h"
#include "game/shop/screens/ShopScreens.h"
#include "services/ads/StandInAdNetwork.h"
#include "game/economy/screens/ChestSlots.h"
#include "game/economy/screens/RewardScreens.h"
#include "game/economy/screens/RewardsTopRow.h"
#include "game/economy/screens/EconomyScreens.h"
#include "game/economy/screens/EquipmentsController.h"
#include "game/match/screen/LeaveRoomPopup.h"
#include "game/menus/MainMenu.h"
#include "game/menus/SoundSwitch.h"
#include "game/account/login/BackendManager.h"
#include "game/core/sound/SoundsController.h"
#include "game/online/matchmaking/MatchController.h"
#include "game/online/setup/OfflineConfigPopup.h"
#include "game/online/setup/OnlineSetup.h"
#include "game/social/screens/ProfileScreens.h"

namespace ludo {

using engine::Node;
using engine::Vec2;

// The name may contain folders: "avatars/avatar_01" becomes "art/avatars/avatar_01.svg".
std::string ArtFile(const std::string& pictureName) { return "art/" + pictureName + ".svg"; }

namespace {

using art::kIconComputer;
using art::kIconLock;
constexpr const char* kIconHome = "art/ui/icon_home.svg";
using art::kIconFriends;
using art::kIconDice;
constexpr const char* kIconShop = "art/ui/icon_shop.svg";
constexpr const char* kIconSoundOn = "art/ui/icon_sound_on.svg";
constexpr const char* kIconSoundOff = "art/ui/icon_sound_off.svg";

void BuildPlayerCard(Node* canvas, MainMenu* menu, const Config* config, GameManager& state) {
    const Theme& theme = Theme::Current();
    Node* card = canvas->AddChild("PlayerCard")->SetRect({-300, 830}, {420, 170});
    card->AddComponent<engine::Image>()->color = engine::Color{1, 1, 1, 0};  // the whole card takes the tap
    auto* picture = card->AddComponent<ProfilePictureController>(state, config);
    picture->avatar = AddImage(card, "Avatar", "", {-130, 0}, {128, 128});
    picture->frame = AddImage(card, "Frame", "", {-130, 0}, {160, 160});
    menu->PlayerName = AddLabel(card, "PlayerName", "", 44, theme.Color("textLight"), FontRole::Display, {90, 24},
                                {260, 60});
    menu->PlayerName->wrap = false;
    menu->PlayerName->align = engine::TextAlign::Left;
    auto* level = AddLabel(card, "Level", "", 30, theme.Color("textMuted"), FontRole::Bold, {90, -28}, {260, 44});
    level->wrap = false;
    level->align = engine::TextAlign::Left;
    menu->LevelText = level;
    picture->name = menu->PlayerName;
    picture->level = level;
    auto* button = card->AddComponent<engine::Button>();
    button->clickSound = art::kClickSound;
    button->AddListener([picture] { picture->OnOpenProfile(); });
}

// The round buttons of the right-hand column, top down: settings and sound always, the ad removal
// while connected (and not bought), the game services' achievements and leaderboard online.
void BuildSideButtons(Node* canvas, MainMenu* menu) {
    auto round = [](Node* parent, const char* name, const char* icon, Vec2 at, Vec2 iconSize) {
        engine::Button* b = AddButton(parent, name, "", ButtonStyle::Round, at, {112, 112});
        AddImage(b->node(), "Icon", icon, {0, 2}, iconSize);
        return b;
    };
    round(canvas, "Settings", "art/ui/icon_settings.svg", {452, 690}, {64, 64})->AddListener([menu] { menu->OnSettings(); });
    // The rest belong to the home page: the other tabs' pages reach up to the sound button.
    Node* home = canvas->Find("Home");
    engine::Button* noAds = round(home, "RemoveAds", "art/store/ludo_remove_ads.svg", {452, 430}, {84, 84});
    noAds->AddListener([menu] { menu->OnRemoveAds(); });
    menu->mRemoveAds = noAds->node();
    engine::Button* trophies = round(home, "Achievements", "art/ui/icon_trophy.svg", {452, 300}, {64, 64});
    trophies->AddListener([menu] { menu->ShowAchivements(); });
    engine::Button* ranks = round(home, "Leaderboard", "art/ui/icon_crown.svg", {452, 170}, {64, 64});
    ranks->AddListener([menu] { menu->ShowLeaderboard(); });
    menu->mTopButtons.push_back(trophies->node());
    menu->mTopButtons.push_back(ranks->node());
}

// A control of a screen that is not built yet: muted, with a lock on its right (MainMenu::ShowLocked
// switches the look with the control's state).
engine::Button* LockedButton(Node* parent, const char* name, const char* label, Vec2 position, Vec2 size) {
    auto* button = AddButton(parent, name, label, ButtonStyle::Secondary, position, size);
    Node* n = button->node();
    for (std::string part : {"Label", "LabelShadow"}) {
        Node* text = n->Find(part);
        text->SetRect({text->anchoredPosition.x - 24, text->anchoredPosition.y}, {size.x - 110, size.y});
    }
    AddImage(n, "Lock", kIconLock, {size.x / 2 - 46, 8}, {52, 52});
    return button;
}

void BuildHomePage(Node* canvas, MainMenu* menu) {
    const Theme& theme = Theme::Current();
    Node* home = canvas->AddChild("Home")->Stretch();

    Node* emblem = AddImage(home, "Emblem", art::kLogo, {0, 470}, {440, 440})->node();
    engine::DOScale(emblem, 1.04f, 1.6f)->SetEase(engine::Ease::InOutSine)->SetLoops(-1, engine::LoopType::Yoyo);
    menu->mTitle = emblem;
    auto* shadow = AddLabel(home, "TitleShadow", "LUDO", 130, theme.Color("shadow").WithAlpha(0.6f),
                            FontRole::Display, {5, 192}, {900, 160});
    shadow->wrap = false;
    auto* title = AddLabel(home, "Title", "LUDO", 130, theme.Color("accent"), FontRole::Display, {0, 200}, {900, 160});
    title->wrap = false;

    // What works today first and largest: a match against the computer on this device.
    auto* offline = AddButton(home, "PlayOffline", "VS COMPUTER", ButtonStyle::Primary, {0, 20}, {820, 160});
    AddImage(offline->node(), "Icon", kIconComputer, {-300, 5}, {106, 106});
    offline->AddListener([menu] { menu->ShowOfflinePanel(); });
    auto* sub = AddLabel(home, "PlayOfflineHint", "Offline on this device  ·  2 to 4 players", 32,
                         theme.Color("textMuted"), FontRole::Bold, {0, -92}, {820, 50});
    sub->wrap = false;

    // The online game-start buttons, shown locked while there is no connection.
    auto* panel = AddImage(home, "Online", art::kPanel, {0, -410}, {900, 440});
    SetBorder(panel, 48, 48, 48, 48);
    Node* p = panel->node();
    auto* head = AddLabel(p, "Title", "PLAY ONLINE", 40, theme.Color("textGold"), FontRole::Display, {0, 158},
                          {800, 60});
    head->wrap = false;
    const Vec2 half{380, 124};
    engine::Button* two = LockedButton(p, "TwoPlayers", "2 PLAYERS", {-200, 50}, half);
    engine::Button* four = LockedButton(p, "FourPlayers", "4 PLAYERS", {200, 50}, half);
    engine::Button* room = LockedButton(p, "PrivateRoom", "PRIVATE ROOM", {0, -90}, {780, 124});
    int index = 0;
    for (engine::Button* b : {two, four, room}) {
        b->AddListener([menu, index] { menu->OnShowConfig(index); });
        menu->mMiddleButtons.push_back(b->node());
        ++index;
    }
    auto* note = AddLabel(p, "Note", "Sign in and connect to play people online", 30, theme.Color("textMuted"),
                          FontRole::Bold, {0, -180}, {800, 50});
    note->wrap = false;
    menu->onlineNote = note->node();
}

// The tab bar: Home, Friends, Equipments, Shop. Only Home has its page yet.
void BuildTabBar(Node* canvas, MainMenu* menu) {
    const Theme& theme = Theme::Current();
    auto* bar = AddImage(canvas, "Tabs", art::kPanel, {0, -858}, {1060, 196});
    SetBorder(bar, 48, 48, 48, 48);
    struct Tab {
        const char* name;
        const char* label;
        const char* icon;
    };
    const Tab tabs[] = {{"Home", "HOME", kIconHome},
                        {"Friends", "FRIENDS", kIconFriends},
                        {"Equipments", "EQUIPMENT", kIconDice},
                        {"Shop", "SHOP", kIconShop}};
    for (int i = 0; i < 4; ++i) {
        Node* tab = bar->node()->AddChild(tabs[i].name)->SetRect({-390 + 260.0f * i, 0}, {250, 176});
        auto* hit = tab->AddComponent<engine::Image>();
        hit->color = engine::Color{1, 1, 1, 0};  // takes the taps over the whole tab
        auto* on = AddImage(tab, "On", art::kButtonRound, {0, 22}, {118, 118});
        AddImage(tab, "Icon", tabs[i].icon, {0, 24}, {78, 78});
        auto* label = AddLabel(tab, "Label", tabs[i].label, 28, theme.Color("textLight"), FontRole::Display, {0, -58},
                               {240, 44});
        label->wrap = false;
        if (i > 0) AddImage(tab, "Lock", kIconLock, {52, 62}, {46, 46});
        // What waits behind the tab; shown only when there is something to count.
        static constexpr NotificationType kBadges[] = {NotificationType::HOME, NotificationType::FRIENDS,
                                                       NotificationType::EQUIPMENT, NotificationType::SHOP};
        auto* badge = AddImage(tab, "Badge", art::kButtonDanger, {-56, 66}, {56, 56});
        auto* count = AddLabel(badge->node(), "Count", "", 30, theme.Color("textLight"), FontRole::Display, {0, 2},
                               {56, 56});
        count->wrap = false;
        badge->node()->SetActive(false);
        tab->AddComponent<NotificationIndicator>(kBadges[i], badge->node(), count);
        auto* toggle = tab->AddComponent<engine::Toggle>();
        toggle->onGraphic = on->node();
        toggle->clickSound = art::kClickSound;
        on->node()->SetActive(false);
        toggle->onValueChanged = [menu, i](bool isOn) { menu->OnTab(i, isOn); };
        menu->mBottomButtons.push_back(tab);
    }
}

// Sound on or off, until the settings screen holds the switch.
void BuildSoundSwitch(Node* canvas) {
    engine::Button* button = AddButton(canvas, "Sound", "", ButtonStyle::Round, {452, 560}, {112, 112});
    auto* sound = button->node()->AddComponent<SoundSwitch>();
    sound->icon = AddImage(button->node(), "Icon", kIconSoundOn, {0, 2}, {64, 64});
    sound->onIcon = kIconSoundOn;
    sound->offIcon = kIconSoundOff;
    button->AddListener([sound] { sound->Toggle(); });
}

// The dimmed layer is stretched over the whole menu and added after the home page, so it covers
// it. It starts hidden and is switched by MainMenu's ShowUILoader, which needs both pointers
// stored here.
void BuildLoader(Node* canvas, MainMenu* menu) {
    const Theme& theme = Theme::Current();
    Node* loader = canvas->AddChild("UILoader")->Stretch();
    loader->AddComponent<engine::Image>()->color = theme.Color("shadow").WithAlpha(0.75f);
    menu->LoadingTitle = AddLabel(loader, "Title", "Loading Game", 56, theme.Color("textLight"), FontRole::Display,
                                  {0, 0}, {900, 100});
    menu->UILoader = loader;
    loader->SetActive(false);
}

}  // namespace

void BuildMenuScene(engine::Engine& engine, const MenuSceneOptions& options) {
    // A fresh menu has no match load under way, whatever the last match left behind; without this
    // a match that did not clear the flag would block every later offline start.
    GameManager& state = options.state ? *options.state : GameManager::Instance();
    state.gameSceneStarted = false;
    const Config* config = nullptr;
    if (auto* holder = StaticDataController::Instance(); holder && holder->mConfig) config = holder->mConfig.get();
    if (options.config) config = options.config.get();

    Node* canvas = engine.CreateRoot("MenuCanvas", 0)->Stretch();
    AddImage(canvas, "Background", art::kBackground, {0, 0}, {1080, 1920})->node()->Stretch();
    // The menu is built inactive and switched on last, so its first refresh sees every part.
    Node* menuNode = canvas->AddChild("MainMenu")->Stretch();
    menuNode->SetActive(false);
    auto* menu = menuNode->AddComponent<MainMenu>(state);
    menu->config = config;
    BuildPlayerCard(menuNode, menu, config, state);
    BuildSoundSwitch(menuNode);
    if (BackendManager* account = options.shell.account) {
        menu->showAchievements = [account] { account->achievements().ShowAchivements(); };
        menu->showLeaderboard = [account] { account->achievements().ShowLeaderboard(); };
    }
    BuildHomePage(menuNode, menu);
    BuildSideButtons(menuNode, menu);
    // The economy: chest slots on the home page (online only), the equipment tab, the wallet and
    // the popups of chests, sales and level-ups.
    const EconomyContext economy = DefaultEconomyContext(state, options.seed, options.clock);
    Node* home = menuNode->Find("Home");
    menu->mChestSlots.push_back(BuildChestSlots(home, economy, {0, -696})->node());
    // The top row (online only): the wheel, the free rewards and the daily calendar with their badges.
    RewardBadges* topRow = BuildRewardsTopRow(menuNode, economy, {-318, 668});
    topRow->openDailyWhenReady = state.isLogedIn && state.IsConnected() && !state.OfflineMode;
    menu->mTopButtons.push_back(topRow->node());
    // The shop: purchases through the store, verified by the backend; one service per menu.
    static std::unique_ptr<services::StandInStore> ownStore;
    services::StandInStore* store = options.store;
    if (!store) {
        if (!ownStore) ownStore = std::make_unique<services::StandInStore>("", std::map<std::string, std::string>{});
        store = ownStore.get();
    }
    // The service ends with the scene, so no store or backend answer reaches a replaced state.
    PurchaseService* purchases = menuNode->AddComponent<ShopServices>(
        std::make_unique<PurchaseService>(state.PlayerData, config, store, options.backend))->service.get();
    Node* shopPage = BuildShopPage(menuNode, economy, purchases, [&engine](ChestOpening opened) {
        if (Node* n = engine.Find("EconomyPopups/OpenChest"))
            if (auto* popup = n->GetComponent<OpenChest>()) popup->ShowOpened(std::move(opened));
    });
    // The friends tab (friends, inbox, gifts) and the popups of friends' requests.
    Node* friendsPage = BuildSocialScreens(engine, menuNode, options.social).page;
    menu->mTabPages = {home, friendsPage, BuildEquipmentsPage(menuNode, economy)->node(), shopPage};
    BuildTabBar(menuNode, menu);
    BuildLoader(menuNode, menu);
    canvas->AddComponent<QuitGame>();  // the back key asks before leaving the app

    Node* popups = engine.CreateRoot("MenuPopups", 5)->Stretch();
    auto* offline = BuildOfflineConfigPopup(popups, state);
    if (options.seed) offline->random = std::make_shared<match::SeededRandom>(options.seed);
    popups->AddComponent<CanvasManager>();

    // Online play: the set-up screens and the wait for the room, over the menu and under the wallet.
    Node* online = engine.CreateRoot("OnlineCanvas", 4)->Stretch();
    BuildOnlineConfigScreen(online, state, config, options.rooms);
    BuildPrivateConfigScreen(online, state, options.rooms);
    BuildChallengeConfigScreen(online, state, config);
    BuildMatchScreen(online, state, options.rooms, config);
    // Back in a private room's wait asks first: friends may be on their way into it.
    BuildLeaveRoomPopup(online, "LEAVE ROOM", "Leave this private room and go back to the menu?");
    online->AddComponent<CanvasManager>();

    BuildRewardScreens(engine, economy);
    BuildEconomyScreens(engine, economy);
    // Rewarded videos, over the wallet and under the generic popups.
    Node* ads = engine.CreateRoot("AdCanvas", 8)->Stretch();
    static services::StandInAdNetwork standInNetwork;
    services::AdNetwork* network = options.ads ? options.ads : &standInNetwork;
    AdsManager& adsManager = AdsManager::Create(*network, state.PlayerData, &engine.settings());
    if (options.remoteConfig) adsManager.FetchCaps(*options.remoteConfig);
    BuildRewardedAdStandIn(ads, network);
    BuildFullScreenAdStandIn(ads, &adsManager);
    AgePopup* age = BuildAgePopup(ads);
    ads->AddComponent<CanvasManager>();
    BuildShopPopups(engine, purchases, store, config);
    purchases->Initialize();
    menu->showInterstitial = [](std::function<void()> done) {
        if (auto* m = AdsManager::Instance()) m->ShowInterstitial(done, done);
        else done();
    };
    // The age is asked once; the ads start when it is known.
    age->onDone = [] {
        if (auto* m = AdsManager::Instance()) m->InitialiseAll();
    };
    if (adsManager.UserAge() <= 0 && options.askAge) age->AnimateShow();
    else adsManager.InitialiseAll();
    BuildShellPopups(engine, state, config, options.shell);
    // The menu's music, at the settings' music volume.
    if (!SoundsController::m_Instance) engine.CreateRoot("Sounds")->AddComponent<SoundsController>();
    if (SoundsController::m_Instance) SoundsController::m_Instance->PlayMusic("sounds/menu_music.wav");
    BuildPopupCanvas(engine);
    menuNode->SetActive(true);
}

void RegisterMenuScene(engine::Engine& engine, MenuSceneOptions options) {
    engine::SceneDefinition scene;
    scene.index = kMenuSceneIndex;
    scene.name = kMenuSceneName;
    // The options are captured by value, because the build runs later, when this call's parameter
    // no longer exists.
    scene.build = [options](engine::Engine& e) { BuildMenuScene(e, options); };
    // Pictures the menu and its popups share are listed for loading ahead of the build; a large
    // picture added to the scene belongs here too.
    scene.preload = {art::kBackground, art::kLogo, art::kButtonPrimary, art::kButtonSecondary, art::kPanel,
                     art::kPopupFrame, art::kPopupHeader};
    engine.scenes().Register(std::move(scene));
}

}  // namespace ludo
