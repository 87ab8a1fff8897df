#include "game/menus/MenuScene.h"

#include "game/core/config/Config.h"
#include "game/core/startup/ExitPopup.h"
#include "game/core/startup/StartupScene.h"
#include "game/core/config/StaticDataController.h"
#include "game/core/state/GameManager.h"
#include "game/core/ui/CanvasManager.h"
#include "game/core/ui/Events.h"
#include "game/core/ui/Theme.h"
#include "game/core/ui/Widgets.h"
#include "game/menus/MainMenu.h"
#include "game/online/setup/OfflineConfigPopup.h"

namespace ludo {

using engine::Node;
using engine::Vec2;

std::string ArtFile(const std::string& pictureName) { return "art/" + pictureName + ".svg"; }

namespace {

constexpr const char* kIconCoin = "art/ui/icon_coin.svg";
constexpr const char* kIconGem = "art/ui/icon_gem.svg";
constexpr const char* kIconComputer = "art/ui/icon_computer.svg";
constexpr const char* kIconStar = "art/ui/icon_star.svg";

engine::Text* WalletPill(Node* parent, std::string name, const char* icon, std::string amount, Vec2 position,
                         float width) {
    const Theme& theme = Theme::Current();
    auto* bar = AddImage(parent, name, art::kLoadingBarBg, position, {width, 64});
    SetBorder(bar, 32, 32, 0, 0);
    AddImage(bar->node(), "Icon", icon, {-width / 2, 0}, {92, 92});
    auto* text = AddLabel(bar->node(), "Amount", std::move(amount), 36, theme.Color("textLight"), FontRole::Display,
                          {24, 2}, {width - 70, 64});
    text->wrap = false;
    return text;
}

void BuildPlayerCard(Node* canvas, MainMenu* menu, const Config* config, const ludo::PlayerData& player) {
    const Theme& theme = Theme::Current();
    Node* card = canvas->AddChild("PlayerCard")->SetRect({-300, 830}, {420, 170});
    std::string avatar = "art/avatars/avatar_01.svg", frame = "art/frames/frame_01.svg";
    if (config) {
        int index = player.AvatarIndex();
        if (index >= 0 && index < static_cast<int>(config->customAvatars.size()))
            avatar = ArtFile(config->customAvatars[index].name);
        frame = ArtFile(config->GetFrame(player.AvatarFrameIndex()).name);
    }
    AddImage(card, "Avatar", avatar, {-130, 0}, {128, 128});
    AddImage(card, "Frame", frame, {-130, 0}, {160, 160});
    menu->PlayerName = AddLabel(card, "PlayerName", "", 44, theme.Color("textLight"), FontRole::Display, {90, 24},
                                {260, 60});
    menu->PlayerName->wrap = false;
    menu->PlayerName->align = engine::TextAlign::Left;
    auto* level = AddLabel(card, "Level", "Level " + std::to_string(player.PlayerLevel()), 30,
                           theme.Color("textMuted"), FontRole::Bold, {90, -28}, {260, 44});
    level->wrap = false;
    level->align = engine::TextAlign::Left;
}

void BuildHomePage(Node* canvas, MainMenu* menu) {
    const Theme& theme = Theme::Current();
    Node* home = canvas->AddChild("Home")->Stretch();

    Node* emblem = AddImage(home, "Emblem", art::kLogo, {0, 380}, {600, 600})->node();
    engine::DOScale(emblem, 1.04f, 1.6f)->SetEase(engine::Ease::InOutSine)->SetLoops(-1, engine::LoopType::Yoyo);
    menu->mTitle = emblem;
    auto* shadow = AddLabel(home, "TitleShadow", "LUDO", 150, theme.Color("shadow").WithAlpha(0.6f),
                            FontRole::Display, {5, 0}, {900, 180});
    shadow->wrap = false;
    auto* title = AddLabel(home, "Title", "LUDO", 150, theme.Color("accent"), FontRole::Display, {0, 8}, {900, 180});
    title->wrap = false;

    auto* offline = AddButton(home, "PlayOffline", "VS COMPUTER", ButtonStyle::Primary, {0, -190}, {820, 168});
    AddImage(offline->node(), "Icon", kIconComputer, {-300, 5}, {110, 110});
    offline->AddListener([menu] { menu->ShowOfflinePanel(); });
    auto* sub = AddLabel(home, "PlayOfflineHint", "Offline on this device  ·  2 to 4 players", 32,
                         theme.Color("textMuted"), FontRole::Bold, {0, -310}, {820, 50});
    sub->wrap = false;

    // A short how-to-play card, so a newcomer knows the rules before the first roll.
    auto* panel = AddImage(home, "HowToPlay", art::kPanel, {0, -600}, {900, 390});
    SetBorder(panel, 48, 48, 48, 48);
    Node* p = panel->node();
    auto* head = AddLabel(p, "Title", "HOW TO PLAY", 42, theme.Color("textGold"), FontRole::Display, {0, 130},
                          {800, 60});
    head->wrap = false;
    const char* tips[] = {"Roll a 6 to bring a pawn out of the yard.", "Land on a lone rival pawn to send it home.",
                          "Bring your pawns home first to win."};
    for (int i = 0; i < 3; ++i) {
        float y = 40 - i * 85.0f;
        AddImage(p, "Star" + std::to_string(i + 1), kIconStar, {-375, y}, {56, 56});
        auto* line = AddLabel(p, "Tip" + std::to_string(i + 1), tips[i], 34, theme.Color("textLight"), FontRole::Text,
                              {50, y}, {740, 70});
        line->wrap = false;
        line->align = engine::TextAlign::Left;
    }
}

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

    Node* canvas = engine.CreateRoot("MenuCanvas", 0)->Stretch();
    AddImage(canvas, "Background", art::kBackground, {0, 0}, {1080, 1920})->node()->Stretch();
    // The menu is built inactive and switched on last, so its first refresh sees every part.
    Node* menuNode = canvas->AddChild("MainMenu")->Stretch();
    menuNode->SetActive(false);
    auto* menu = menuNode->AddComponent<MainMenu>(state);
    menu->config = config;
    const ludo::PlayerData& player = state.PlayerData;
    BuildPlayerCard(menuNode, menu, config, player);
    WalletPill(menuNode, "Coins", kIconCoin, Config::GetAbreviation(player.Coins()), {170, 830}, 230);
    WalletPill(menuNode, "Gems", kIconGem, Config::GetAbreviation(player.Gems()), {420, 830}, 180);
    BuildHomePage(menuNode, menu);
    BuildLoader(menuNode, menu);
    canvas->AddComponent<QuitGame>();  // the back key asks before leaving the app

    Node* popups = engine.CreateRoot("MenuPopups", 5)->Stretch();
    auto* offline = BuildOfflineConfigPopup(popups, state);
    if (options.seed) offline->random = std::make_shared<match::SeededRandom>(options.seed);
    popups->AddComponent<CanvasManager>();

    BuildPopupCanvas(engine);
    menuNode->SetActive(true);
}

void RegisterMenuScene(engine::Engine& engine, MenuSceneOptions options) {
    engine::SceneDefinition scene;
    scene.index = kMenuSceneIndex;
    scene.name = kMenuSceneName;
    scene.build = [options](engine::Engine& e) { BuildMenuScene(e, options); };
    scene.preload = {art::kBackground, art::kLogo, art::kButtonPrimary, art::kButtonSecondary, art::kPanel,
                     art::kPopupFrame, art::kPopupHeader};
    engine.scenes().Register(std::move(scene));
}

}  // namespace ludo
