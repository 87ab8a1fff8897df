#include "game/economy/screens/EconomyScreens.h"

#include <random>

#include "game/core/config/StaticDataController.h"
#include "game/core/ui/CanvasManager.h"
#include "game/core/ui/Theme.h"
#include "game/economy/screens/ChestInfoPopup.h"
#include "game/economy/screens/CurrencyController.h"
#include "game/economy/screens/EconomyArt.h"
#include "game/economy/screens/LevelUpPopup.h"
#include "game/economy/screens/OpenChestPopup.h"
#include "game/economy/screens/SalePopup.h"
#include "game/economy/screens/ShortfallPopup.h"

namespace ludo {

using engine::Node;
using engine::Vec2;
using namespace economy_art;

EconomyContext DefaultEconomyContext(GameManager& state, std::uint64_t seed,
                                     std::shared_ptr<const engine::WallClock> clock) {
    EconomyContext ctx;
    ctx.state = &state;
    if (auto* holder = StaticDataController::Instance(); holder && holder->mConfig) ctx.config = holder->mConfig.get();
    ctx.clock = clock ? std::move(clock) : std::make_shared<engine::SystemWallClock>();
    if (seed == 0) seed = std::random_device{}() | (std::uint64_t{std::random_device{}()} << 32);
    ctx.random = std::make_shared<match::SeededRandom>(seed);
    return ctx;
}

namespace {

engine::Text* Pill(Node* parent, const std::string& name, const char* icon, Vec2 position, float width,
                   engine::Node** iconNode, engine::Button** add) {
    const Theme& theme = Theme::Current();
    auto* bar = AddImage(parent, name, art::kLoadingBarBg, position, {width, 64});
    SetBorder(bar, 32, 32, 0, 0);
    *iconNode = AddImage(bar->node(), "Icon", icon, {-width / 2, 0}, {92, 92})->node();
    auto* text = AddLabel(bar->node(), "Amount", "", 36, theme.Color("textLight"), FontRole::Display, {6, 2},
                          {width - 110, 64});
    text->wrap = false;
    text->fitWidth = true;
    *add = AddButton(bar->node(), "Add", "", ButtonStyle::Primary, {width / 2 - 4, 0}, {64, 64});
    (*add)->node()->GetComponent<engine::Image>()->border[2] = 26;
    SetBorder((*add)->node()->GetComponent<engine::Image>(), 26, 26, 22, 26);
    Line((*add)->node(), "Plus", "+", 46, theme.Color("textLight"), FontRole::Display, {0, 4}, {60, 60});
    return text;
}

}  // namespace

CurrencyController* BuildWallet(Node* parent, GameManager& state,
                                const std::function<void(CurrencyController&)>& configure) {
    Node* holder = parent->AddChild("Wallet")->SetRect({0, 0}, {1080, 1920});
    holder->SetActive(false);
    auto* wallet = holder->AddComponent<CurrencyController>(state);
    wallet->playerCoins = Pill(holder, "Coins", kCoin, {110, 830}, 240, &wallet->coinIcon, &wallet->buttonAddCoins);
    wallet->playerGems = Pill(holder, "Gems", kGem, {415, 830}, 190, &wallet->gemIcon, &wallet->buttonAddGems);
    if (configure) configure(*wallet);
    holder->SetActive(true);
    return wallet;
}

EconomyScreens BuildEconomyScreens(engine::Engine& engine, const EconomyContext& context) {
    EconomyScreens screens;
    Node* popups = engine.CreateRoot("EconomyPopups", 6)->Stretch();
    BuildSalePopup(popups, context);
    BuildChestInfoPopup(popups, context);
    BuildShortfallPopup(popups);
    BuildLevelUpPopup(popups, context);
    BuildOpenChestPopup(popups, context);
    popups->AddComponent<CanvasManager>();
    screens.popups = popups;
    // The wallet is drawn over the popups: flights from a popup land on a wallet the player sees.
    screens.walletRoot = engine.CreateRoot("WalletCanvas", 7)->Stretch();
    screens.wallet = BuildWallet(screens.walletRoot, *context.state);
    return screens;
}

}  // namespace ludo
