#include "game/account/login/LoginScreen.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "game/account/login/CustomLogin.h"
#include "game/account/login/CustomLoginScreen.h"
#include "game/account/login/IdentitySignIn.h"
#include "game/account/login/LoginOptions.h"
#include "game/core/ui/CanvasManager.h"
#include "game/core/ui/Theme.h"
#include "game/core/ui/Widgets.h"

namespace ludo {

using engine::Node;
using engine::Vec2;

namespace {

// The bar under "SIGNING IN...": a fill that sweeps back and forth while a login is on its way,
// so the wait reads as work going on.
class SigningInBar final : public engine::Component {
public:
    explicit SigningInBar(engine::Image* fill) : fill_(fill) {}
    void OnEnable() override { t_ = 0; }
    void Update() override {
        t_ += static_cast<float>(engine().time().unscaledDeltaTime);
        fill_->fillAmount = 0.12f + 0.88f * (0.5f - 0.5f * std::cos(t_ * 2.4f));
    }

private:
    engine::Image* fill_;
    float t_ = 0;
};

constexpr const char* kIconOffline = "art/ui/icon_offline.svg";
using art::kIconLock;

engine::Button* OfflineButton(Node* parent, LoginOptions* login, Vec2 position, Vec2 size) {
    auto* button = AddButton(parent, "PlayOffline", "PLAY OFFLINE", ButtonStyle::Primary, position, size);
    // The icon spans x from -354 to -246, which fits both callers: the narrower button, 760 wide,
    // has its left edge at -380.
    AddImage(button->node(), "Icon", kIconOffline, {-300, 5}, {108, 108});
    // The listener keeps a bare pointer. This holds because LoginOptions sits on an ancestor node
    // of the button.
    button->AddListener([login] { login->OnClick(LoginOptions::Offline); });
    return button;
}

// An account button; one this build cannot log in with yet is muted, with a lock, and answers
// with a note.
void AccountButton(Node* parent, LoginOptions* login, const char* name, const char* label, int index,
                   Vec2 position, Vec2 size) {
    auto* button = AddButton(parent, name, label, ButtonStyle::Secondary, position, size);
    button->AddListener([login, index] { login->OnClick(index); });
    if (login->Unlocked(index)) return;
    Node* n = button->node();
    n->GetComponent<engine::Image>()->color = engine::Color{0.50f, 0.48f, 0.66f, 1};
    // Make room for the lock on the right.
    for (std::string part : {"Label", "LabelShadow"}) {
        Node* text = n->Find(part);
        text->SetRect({text->anchoredPosition.x - 24, text->anchoredPosition.y}, {size.x - 110, size.y});
        text->GetComponent<engine::Text>()->color.a = part == "Label" ? 0.75f : 0.3f;
    }
    AddImage(n, "Lock", kIconLock, {size.x / 2 - 46, 8}, {52, 52});
}

}  // namespace

void BuildLoginScreen(engine::Engine& engine, BackendManager* backend) {
    const Theme& theme = Theme::Current();
    Node* canvas = engine.CreateRoot("LoginCanvas", 5)->Stretch();
    Node* screen = canvas->AddChild("LoginOptions")->Stretch();
    screen->AddComponent<engine::Image>(art::kSplashBackground);  // also keeps taps off the splash
    auto* login = screen->AddComponent<LoginOptions>(GameManager::Instance(), backend);

    AddImage(screen, "Logo", art::kLogo, {0, 560}, {520, 520});
    auto* shadow = AddLabel(screen, "TitleShadow", "LUDO", 150, theme.Color("shadow").WithAlpha(0.6f),
                            FontRole::Display, {5, 200}, {900, 180});
    shadow->wrap = false;
    auto* title = AddLabel(screen, "Title", "LUDO", 150, theme.Color("accent"), FontRole::Display, {0, 208},
                           {900, 180});
    title->wrap = false;

    // The choices. The Apple button shows only where the device offers Apple's sign-in.
    const bool appleSignIn = engine.platform().SupportsAppleSignIn();
    Node* panel = screen->AddChild("LoginPanel")->SetRect({0, -330}, {1080, 1000});
    login->loginPanel = panel;
    OfflineButton(panel, login, {0, 340}, {800, 168});
    const float accountsHeight = appleSignIn ? 620 : 480;
    auto* accountsImage = AddImage(panel, "Accounts", art::kPanel, {0, 190 - accountsHeight / 2}, {900, accountsHeight});
    SetBorder(accountsImage, 48, 48, 48, 48);
    Node* accounts = accountsImage->node();
    const float top = accountsHeight / 2;
    auto* head = AddLabel(accounts, "Title", "ONLINE ACCOUNTS", 40, theme.Color("textGold"), FontRole::Display,
                          {0, top - 72}, {800, 60});
    head->wrap = false;
    const Vec2 half{380, 124};
    AccountButton(accounts, login, "Guest", "GUEST", LoginOptions::Guest, {-200, top - 200}, half);
    AccountButton(accounts, login, "Facebook", "FACEBOOK", LoginOptions::Facebook, {200, top - 200}, half);
    AccountButton(accounts, login, "Google", "GOOGLE", LoginOptions::Google, {-200, top - 340}, half);
    AccountButton(accounts, login, "Email", "E-MAIL", LoginOptions::Email, {200, top - 340}, half);
    if (appleSignIn) AccountButton(accounts, login, "Apple", "APPLE", LoginOptions::Apple, {0, top - 480}, {780, 124});
    const bool allOpen = backend && login->Unlocked(LoginOptions::Facebook);
    const char* noteText = allOpen  ? "Sign in to play online and keep your progress"
                           : backend ? "More ways to sign in are coming"
                                     : "Needs a server: coming in a later update";
    auto* note = AddLabel(accounts, "Note", noteText, 30, theme.Color("textMuted"), FontRole::Bold, {0, -top + 58},
                          {800, 50});
    note->wrap = false;
    AddButton(panel, "Quit", "QUIT", ButtonStyle::Danger, {0, 190 - accountsHeight - 100}, {360, 112})
        ->AddListener([login] { login->OnClick(LoginOptions::Quit); });

    // Signing in (shown while an account login resumes).
    Node* loading = screen->AddChild("LoadingPanel")->SetRect({0, -330}, {900, 300});
    login->loadingPanel = loading;
    auto* signing = AddLabel(loading, "Caption", "SIGNING IN...", 52, theme.Color("textLight"), FontRole::Display,
                             {0, 40}, {860, 80});
    signing->wrap = false;
    auto* bar = AddImage(loading, "Bar", art::kLoadingBarBg, {0, -60}, {820, 64});
    SetBorder(bar, 32, 32, 0, 0);
    auto* fill = AddImage(bar->node(), "Fill", art::kLoadingBarFill, {0, 0}, {820, 64});
    fill->node()->Stretch();
    fill->fillMethod = engine::FillMethod::Horizontal;
    fill->fillAmount = 0.12f;
    bar->node()->AddComponent<SigningInBar>(fill);
    loading->SetActive(false);

    // No network: the screen retries by itself; playing offline needs no network at all.
    auto* errorImage = AddImage(screen, "NetworkErrorPanel", art::kPanel, {0, -330}, {900, 620});
    SetBorder(errorImage, 48, 48, 48, 48);
    Node* error = errorImage->node();
    login->networkErrorPanel = error;
    auto* errorTitle = AddLabel(error, "Title", "NO CONNECTION", 52, theme.Color("textGold"), FontRole::Display,
                                {0, 200}, {800, 80});
    errorTitle->wrap = false;
    AddLabel(error, "Message", "Check your internet connection. We keep trying in the background.", 38,
             theme.Color("textLight"), FontRole::Text, {0, 60}, {780, 140});
    OfflineButton(error, login, {0, -160}, {760, 160});
    error->SetActive(false);

    Node* apple = screen->AddChild("AppleLoginPanel")->Stretch();
    login->appleLoginPanel = apple;
    apple->SetActive(false);

    auto* version = AddLabel(screen, "Version", "Version 1.4", 30, theme.Color("textMuted"), FontRole::Text,
                             {0, -900}, {600, 50});
    version->wrap = false;
    if (backend) {
        auto* email = BuildCustomLoginPopup(canvas, backend);
        email->onClosed = [login] { login->OnEmailClosed(); };
        login->identityDialog = BuildIdentitySignIn(canvas, backend);
        login->identityDialog->onClosed = [login] { login->OnIdentityCancelled(); };
    }
    canvas->AddComponent<CanvasManager>();
}

}  // namespace ludo
