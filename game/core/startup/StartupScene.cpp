#include "game/core/startup/StartupScene.h"

#include <random>

#include "engine/core/Log.h"
#include "game/account/PlayerData.h"
#include "game/core/startup/ExitPopup.h"
#include "game/core/startup/Loading.h"
#include "game/core/sound/SoundsController.h"
#include "game/core/startup/Splash.h"
#include "game/core/config/StaticDataController.h"
#include "game/core/ui/ApplicationManager.h"
#include "game/core/ui/CanvasManager.h"
#include "game/core/ui/Events.h"
#include "game/core/ui/Popups.h"
#include "game/core/ui/Theme.h"
#include "game/core/ui/ToastMessage.h"
#include "game/core/ui/Widgets.h"
#include "services/config/RemoteConfigService.h"

namespace ludo {
namespace {

using engine::Node;
using engine::Vec2;

// Returns the fill image, so that the caller can drive the bar through fillAmount. percent may be
// null for a bar without a number, as on the splash; otherwise it receives the new label.
engine::Image* LoadingBar(Node* parent, Vec2 position, engine::Text** percent) {
    const Theme& theme = Theme::Current();
    auto* barImage = AddImage(parent, "Bar", art::kLoadingBarBg, position, {820, 64});
    SetBorder(barImage, 32, 32, 0, 0);
    Node* bar = barImage->node();
    auto* fill = AddImage(bar, "Fill", art::kLoadingBarFill, {0, 0}, {820, 64});
    fill->node()->Stretch();
    fill->fillMethod = engine::FillMethod::Horizontal;
    fill->fillAmount = 0;
    if (percent) {
        *percent = AddLabel(bar, "Percent", "0%", 34, theme.Color("textLight"), FontRole::Display, {0, 2}, {820, 64});
        (*percent)->wrap = false;
    }
    return fill;
}

void BuildSplashCanvas(engine::Engine& engine, const StartupSceneOptions& options) {
    const Theme& theme = Theme::Current();
    Node* canvas = engine.CreateRoot("Canvas", 0)->Stretch();
    AddImage(canvas, "Background", art::kSplashBackground, {0, 0}, {1080, 1920})->node()->Stretch();
    Node* logo = AddImage(canvas, "Logo", art::kLogo, {0, 260}, {700, 700})->node();
    logo->localScale = {0.6f, 0.6f, 1};
    // The logo grows from 0.6 to full size in 0.7 seconds; OutBack overshoots slightly before it
    // settles.
    engine::DOScale(logo, 1.0f, 0.7f)->SetEase(engine::Ease::OutBack);
    // The name, with a drop shadow so it stands off the rays.
    auto shadow = AddLabel(canvas, "TitleShadow", "LUDO", 190, theme.Color("shadow").WithAlpha(0.6f), FontRole::Display,
                           {6, -170}, {1000, 220});
    shadow->wrap = false;
    auto title = AddLabel(canvas, "Title", "LUDO", 190, theme.Color("accent"), FontRole::Display, {0, -160}, {1000, 220});
    title->wrap = false;
    auto tagline = AddLabel(canvas, "Tagline", "Roll. Race. Rule the board.", 46, theme.Color("textMuted"),
                            FontRole::Text, {0, -310}, {900, 80});
    tagline->wrap = false;

    Node* loading = canvas->AddChild("Loading")->SetRect({0, -640}, {900, 200});
    auto caption = AddLabel(loading, "Caption", "LOADING", 44, theme.Color("textLight"), FontRole::Display, {0, 70},
                            {820, 70});
    caption->wrap = false;
    auto* splash = canvas->AddComponent<Splash>();
    splash->loading = loading;
    splash->progressFill = LoadingBar(loading, {0, -10}, nullptr);
    // Stays hidden until Splash::Run switches it on.
    loading->SetActive(false);

    auto version = AddLabel(canvas, "Version", "Version 1.4", 30, theme.Color("textMuted"), FontRole::Text,
                            {0, -900}, {600, 50});
    version->wrap = false;
    canvas->AddComponent<QuitGame>();

    // The reminder step runs seconds after this function has returned, so it holds its own copy of
    // the options. The engine is captured by reference and must still exist by then.
    StartupSceneOptions opts = options;
    splash->scheduleReminder = [&engine, opts] {
        std::shared_ptr<const engine::WallClock> clock = opts.clock;
        // A clock from the options takes precedence; the system clock is the fallback.
        if (!clock) clock = std::make_shared<engine::SystemWallClock>();
        // A seed of 0 means that none was chosen, and random_device supplies one. Any other value
        // makes the icon choice repeatable.
        std::mt19937 random(opts.seed ? opts.seed : std::random_device{}());
        ScheduleReminder(engine.platform(), engine.settings(), *clock, random, opts.identity);
    };
}

// Builds the common popup frame and attaches a T to its root. The title and message labels come
// back through the last two parameters, which must not be null. BuildPopupCanvas passes the same
// two variables each time, so it has to use them before the next call overwrites them.
template <typename T>
T* Popup(Node* parent, const char* name, Vec2 size, engine::Text** title, engine::Text** message) {
    PopupLayout layout = BuildPopupLayout(parent, name, size);
    auto* popup = layout.root->AddComponent<T>();
    popup->target = layout.frame;
    popup->m_AudioClipOut = art::kPopupOpenSound;
    popup->m_AudioClipIn = art::kPopupCloseSound;
    *title = layout.title;
    *message = layout.message;
    return popup;
}

// The ad caps are steered by the operator; until an answer arrives the defaults hold, and a
// failed fetch only costs the operator's override for this run.
void FetchRemoteConfig(services::RemoteConfigService& config) {
    config.SetDefaults({{"BanPerSession", 22}, {"IntPerSession", 22}, {"RewPerSession", 22}});
    config.FetchAndActivate([](const engine::Status& status) {
        if (status.ok())
            engine::Log::Info("remote configuration activated");
        else
            engine::Log::Warning("remote configuration not fetched, defaults stay: " + status.ToString());
    });
}

}  // namespace

void BuildLoadingScreen(Node* canvas) {
    const Theme& theme = Theme::Current();
    Node* loadingNode = canvas->AddChild("LoadingScreen")->Stretch();
    loadingNode->AddComponent<engine::Image>(art::kBackground);
    AddImage(loadingNode, "Logo", art::kLogo, {0, 240}, {560, 560});
    auto caption = AddLabel(loadingNode, "Caption", "LOADING", 44, theme.Color("textLight"), FontRole::Display,
                            {0, -560}, {820, 70});
    caption->wrap = false;
    auto* loading = loadingNode->AddComponent<Loading>();
    // Passing the address of progressText makes the bar create a percentage label, which
    // Loading::ShowProgress then updates along with the fill.
    loading->progressFill = LoadingBar(loadingNode, {0, -640}, &loading->progressText);
}

ToastMessage* BuildToast(Node* canvas) {
    const Theme& theme = Theme::Current();
    Node* toastNode = canvas->AddChild("Toast")->SetRect({0, 0}, {760, 128});
    // Comes after SetRect, so the toast starts at its hidden position and not at the {0, 0} given
    // there.
    toastNode->SetLocalPosition(ToastMessage::kHiddenPosition);
    auto* toastImage = toastNode->AddComponent<engine::Image>(art::kToast);
    // Keeps the toast's picture from catching touches meant for the elements under it.
    toastImage->raycastTarget = false;
    SetBorder(toastImage, 60, 60, 0, 0);
    auto* toast = toastNode->AddComponent<ToastMessage>();
    toast->message = AddLabel(toastNode, "Message", "", 40, theme.Color("textLight"), FontRole::Bold, {0, 4}, {680, 110});
    toast->m_AudioClipOut = art::kToastSound;
    return toast;
}

void BuildPopupCanvas(engine::Engine& engine) {
    Node* canvas = engine.CreateRoot("PopupCanvas", 10)->Stretch();
    engine::Text* title = nullptr;
    engine::Text* message = nullptr;

    auto* exit = Popup<ExitPopup>(canvas, "ExitPopup", {920, 760}, &title, &message);
    title->text = "EXIT GAME";
    message->text = "Are you sure you want to leave? Your friends will see you offline.";
    Node* exitFrame = exit->target;
    AddButton(exitFrame, "No", "NO", ButtonStyle::Secondary, {-200, -240}, {340, 124})->AddListener([exit] { exit->No(); });
    AddButton(exitFrame, "Yes", "YES", ButtonStyle::Danger, {200, -240}, {340, 124})->AddListener([exit] { exit->Yes(); });

    auto* confirm = Popup<PopupConfirm>(canvas, "PopupConfirm", {920, 760}, &title, &message);
    confirm->title = title;
    confirm->message = message;
    AddButton(confirm->target, "Cancel", "CANCEL", ButtonStyle::Secondary, {-200, -240}, {340, 124})
        ->AddListener([confirm] { confirm->Close(); });
    AddButton(confirm->target, "Confirm", "OK", ButtonStyle::Primary, {200, -240}, {340, 124})
        ->AddListener([confirm] { confirm->Confirm(); });

    auto* alert = Popup<AlertPopup>(canvas, "AlertPopup", {920, 700}, &title, &message);
    alert->title = title;
    alert->message = message;
    AddButton(alert->target, "Close", "OK", ButtonStyle::Primary, {0, -220}, {380, 124})->AddListener([alert] { alert->Close(); });

    auto* list = Popup<ListPopup>(canvas, "ListPopup", {960, 1460}, &title, &message);
    list->title = title;
    list->message = message;
    message->fontSize = 40;
    message->node()->SetRect({0, 60}, {860, 1080});
    AddButton(list->target, "Close", "OK", ButtonStyle::Primary, {0, -600}, {380, 124})->AddListener([list] { list->Close(); });

    auto* error = Popup<ErrorPopup>(canvas, "ErrorPopup", {920, 700}, &title, &message);
    error->title = title;
    error->message = message;
    AddButton(error->target, "Close", "OK", ButtonStyle::Danger, {0, -220}, {380, 124})->AddListener([error] { error->Close(); });

    // The loading screen of scene changes, over everything but the toast.
    BuildLoadingScreen(canvas);
    BuildToast(canvas);

    canvas->AddComponent<CanvasManager>();
}

void BuildStartupScene(engine::Engine& engine, const StartupSceneOptions& options) {
    Theme::Load(engine.options().assetsRoot);
    if (!ApplicationManager::Instance()) engine.CreateRoot("ApplicationManager")->AddComponent<ApplicationManager>();
    engine.CreateRoot("StaticData")->AddComponent<StaticDataController>(
        options.dataDir.empty() ? engine.options().assetsRoot / "data" : options.dataDir);
    engine.CreateRoot("Sounds")->AddComponent<SoundsController>();
    BuildSplashCanvas(engine, options);
    for (const auto& build : options.extraScreens) build(engine);
    BuildPopupCanvas(engine);
    engine.platform().onNotice = [](const std::string& text) { Events::RequestToast.Call(text); };
    if (options.services.remoteConfig) FetchRemoteConfig(*options.services.remoteConfig);
}

void RegisterStartupScene(engine::Engine& engine, StartupSceneOptions options) {
    // Coins and gems written anywhere refresh the wallet display.
    PlayerData::hooks().currencyChanged = [] { Events::RequestCurrencyUpdateUI.Call(true); };
    engine::SceneDefinition scene;
    scene.index = kStartupSceneIndex;
    scene.name = kStartupSceneName;
    scene.build = [options](engine::Engine& e) { BuildStartupScene(e, options); };
    scene.preload = {art::kBackground, art::kLogo, art::kButtonPrimary, art::kButtonSecondary, art::kButtonDanger,
                     art::kPopupFrame, art::kPopupHeader, art::kToast};
    engine.scenes().Register(std::move(scene));
}

}  // namespace ludo
