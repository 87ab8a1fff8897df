#include "game/settings/SettingsScreen.h"

#include <cctype>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/account/StoredKeys.h"
#include "game/core/startup/Reminder.h"
#include "game/core/ui/Events.h"
#include "game/core/ui/Theme.h"
#include "game/economy/screens/EconomyArt.h"

namespace ludo {

using engine::Node;
using engine::Vec2;
using namespace economy_art;

const SettingSwitch SettingsScreen::kSwitchKeys[kSwitches] = {
    {"SOUND_VOLUME", true, true}, {"MUSIC_VOLUME", true, true}, {"NOTIFICATIONS", false, true},
    {"VIBRATION", false, false},  {"FRIEND_REQUEST", false, true}, {"PRIVATE_ROOM", false, true}};

namespace {
std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}
void SetLabel(engine::Text* text, const std::string& value) {
    if (text) text->text = Upper(value);
}
void SetShown(Node* n, bool on) {
    if (n) n->SetActive(on);
}
}  // namespace

bool SettingsScreen::IsOn(engine::SettingsStore& store, int index) {
    const SettingSwitch& s = kSwitchKeys[index];
    if (s.isFloat) return store.GetFloat(s.key, s.onWhenMissing ? 1.0f : 0.0f) == 1.0f;
    return store.GetInt(s.key, s.onWhenMissing ? 1 : 0) == 1;
}

void SettingsScreen::Subscribe() { Events::RequestSettings += ludo::Event<>::Bind(this, &SettingsScreen::Open); }
void SettingsScreen::Unsubscribe() { Events::RequestSettings -= ludo::Event<>::Bind(this, &SettingsScreen::Open); }

void SettingsScreen::Open() { AnimateShow(); }

void SettingsScreen::OnStartShowing() {
    const bool online = !state_.OfflineMode;
    for (engine::Button* b : {BtnMoreGames, BtnRate, BtnTnC, BtnPrivacy}) {
        if (!b) continue;
        b->interactable = online;
        // A link that needs the connection looks muted without it.
        if (auto* face = b->node()->GetComponent<engine::Image>())
            face->color = online ? engine::Color{} : engine::Color{0.50f, 0.48f, 0.66f, 1};
    }
    SetShown(offlineNote, !online);
    // The handlers are attached before the refresh, so a switch whose shown state changes there
    // writes its value at once.
    for (int i = 0; i < kSwitches; ++i)
        if (engine::Toggle* t = toggles[i]) t->onValueChanged = [this, i](bool on) { OnSwitch(i, on); };
    handlersAttached_ = true;
    OnUpdateUI();
}

void SettingsScreen::OnFinishHiding() {
    for (engine::Toggle* t : toggles)
        if (t) t->onValueChanged = nullptr;
    handlersAttached_ = false;
}

void SettingsScreen::OnUpdateUI() {
    for (Node* row : {fbLogin, guestLogin, emailLogin, appleLogin}) SetShown(row, false);
    SetLabel(fbLoginText, "Login");
    SetLabel(guestLoginText, "Play");
    SetLabel(emailLoginText, "Login");
    if (!state_.OfflineMode) {
        const std::string type = state_.PlayerData.LoginType();
        const bool in = state_.isLogedIn;
        if (type == StoredKeys::FACEBOOK_KEY) {
            SetShown(fbLogin, true);
            if (in) SetLabel(fbLoginText, "Logout");
        } else if (type == StoredKeys::GUEST_KEY) {
            SetShown(fbLogin, true);  // a guest may move to a Facebook account
            // ... or log out: without this row a guest would have no way back to the login screen.
            SetShown(guestLogin, in);
            if (in) SetLabel(guestLoginText, "Logout");
        } else if (type == StoredKeys::EMAIL_ACCOUNT_KEY) {
            SetShown(emailLogin, true);
            if (in) SetLabel(emailLoginText, "Logout");
        } else if (type == StoredKeys::APPLE_KEY) {
            SetShown(appleLogin, true);
            if (in) SetLabel(appleText, "Logout");
        }
    }
    engine::SettingsStore& store = engine().settings();
    for (int i = 0; i < kSwitches; ++i)
        if (engine::Toggle* t = toggles[i]) t->SetIsOn(IsOn(store, i), true);
    if (gameVersionText) gameVersionText->text = "V[" + buildVersion + "]-B[" + buildCode + "]-[Production]";
    if (userIdText) userIdText->text = account.backendId ? account.backendId() : std::string();
}

void SettingsScreen::OnSwitch(int index, bool on) {
    if (!handlersAttached_) return;
    engine::SettingsStore& store = engine().settings();
    const SettingSwitch& s = kSwitchKeys[index];
    if (s.isFloat) store.SetFloat(s.key, on ? 1.0f : 0.0f);
    else store.SetInt(s.key, on ? 1 : 0);
    // Saved at once: a flush only when the popup closes would lose a switch to a kill while open.
    if (engine::Status saved = store.Save(); !saved.ok())
        engine::Log::Warning("a setting is not saved yet: " + saved.ToString());
    if (index == 0) engine().uiVolume = on ? 1.0f : 0.0f;
    if (index == 2 && !on) {
        engine::Log::Info("Clear notifications!");
        // Off means no reminder arrives any more, not only none scheduled at the next start.
        CancelReminder(engine().platform(), store);
    }
}

void SettingsScreen::OnBack() {
    if (engine::Status saved = engine().settings().Save(); !saved.ok())
        engine::Log::Warning("the settings are not saved yet: " + saved.ToString());
    AnimateHide();
}

void SettingsScreen::SwitchUser() {
    SetShown(MainMenuLoading, true);
    if (account.logOut) account.logOut();
}

void SettingsScreen::OnFbSignIn() {
    const bool loggedInWithFacebook = state_.isLogedIn && state_.PlayerData.LoginType() == StoredKeys::FACEBOOK_KEY;
    if (loggedInWithFacebook) {
        Events::RequestConfirmPopup.Call("Confirm!", "Do you really want to log out?", [this] { SwitchUser(); }, true);
        return;
    }
    Events::RequestConfirmPopup.Call("Confirm!", "Do you want to connect with facebook?", [this] {
        SetLabel(fbLoginText, "Logout");
        if (account.connectFacebook) account.connectFacebook();
    }, true);
}

void SettingsScreen::OnAppleSignIn() {
    if (state_.isLogedIn) SwitchUser();
}
void SettingsScreen::OnGuestSignIn() {
    if (state_.isLogedIn) SwitchUser();
}
// An e-mail player logs out as an Apple player does: the login screen comes back fresh.
void SettingsScreen::OnEmailSignIn() {
    if (state_.isLogedIn) SwitchUser();
}

namespace {
void OpenAddress(engine::Engine& e, const std::string& address) {
    if (address.empty()) return engine::Log::Warning("no address configured for this link");
    if (!e.platform().OpenUrl(address)) engine::Log::Warning("could not open " + address);
}
}  // namespace

void SettingsScreen::OnOpenSuport() { OpenAddress(engine(), links.support); }
void SettingsScreen::OnOpenPrivacy() { OpenAddress(engine(), links.privacy); }
void SettingsScreen::OnOpenTnC() { OpenAddress(engine(), links.privacy); }
void SettingsScreen::OnOpenRate() {
    std::string page = links.storePage;
    if (auto at = page.find("{0}"); at != std::string::npos) page.replace(at, 3, links.appId);
    OpenAddress(engine(), page);
}
void SettingsScreen::OnOpenMoreGames() { OpenAddress(engine(), links.moreGames); }

namespace {
constexpr const char* kToggleOn = "art/ui/toggle_on.svg";
constexpr const char* kToggleOff = "art/ui/toggle_off.svg";

engine::Toggle* SwitchRow(Node* parent, const char* name, const char* label, float y) {
    const Theme& theme = Theme::Current();
    Node* row = Panel(parent, name, {0, y}, {820, 112}, theme.Color("headerBottom"))->node();
    Line(row, "Label", label, 40, theme.Color("textLight"), FontRole::Display, {-120, 2}, {520, 70})->align =
        engine::TextAlign::Left;
    Node* t = row->AddChild("Switch")->SetRect({300, 0}, {168, 88});
    t->AddComponent<engine::Image>()->color = engine::Color{1, 1, 1, 0};
    Node* off = AddImage(t, "Off", kToggleOff, {0, 0}, {168, 88})->node();
    Node* on = AddImage(t, "On", kToggleOn, {0, 0}, {168, 88})->node();
    on->SetActive(false);  // the toggle starts off
    auto* toggle = t->AddComponent<engine::Toggle>();
    toggle->onGraphic = on;
    toggle->offGraphic = off;
    toggle->clickSound = art::kClickSound;
    return toggle;
}

std::pair<Node*, engine::Text*> AccountRow(Node* parent, const char* name, const char* kind, ButtonStyle style,
                                          std::function<void()> action) {
    const Theme& theme = Theme::Current();
    // Facebook on the upper line, the login of the account itself on the lower one.
    Node* row = parent->AddChild(name)->SetRect({0, std::string_view(name) == "Facebook" ? 65.0f : -65.0f}, {820, 130});
    Line(row, "Kind", kind, 38, theme.Color("textDark"), FontRole::Bold, {-200, 0}, {420, 60})->align =
        engine::TextAlign::Left;
    auto* button = AddButton(row, "Button", "LOGIN", style, {220, 0}, {340, 118});
    button->AddListener(std::move(action));
    return {row, button->node()->Find("Label")->GetComponent<engine::Text>()};
}

engine::Button* LinkButton(Node* parent, const char* name, const char* label, Vec2 at, std::function<void()> action) {
    auto* b = AddButton(parent, name, label, ButtonStyle::Secondary, at, {260, 112});
    for (const char* part : {"Label", "LabelShadow"})
        if (Node* n = b->node()->Find(part))
            if (auto* t = n->GetComponent<engine::Text>()) t->fontSize = 34;
    b->AddListener(std::move(action));
    return b;
}
}  // namespace

SettingsScreen* BuildSettingsScreen(Node* canvas, GameManager& state, SettingsLinks links, AccountActions account) {
    const Theme& theme = Theme::Current();
    const Vec2 frameSize{960, 1600};
    PopupLayout layout = BuildPopupLayout(canvas, "SettingsScreen", frameSize);
    layout.frame->anchoredPosition.y = -110;  // the wallet stays in sight above the header
    auto* screen = layout.root->AddComponent<SettingsScreen>(state);
    screen->target = layout.frame;
    screen->m_AudioClipOut = art::kPopupOpenSound;
    screen->m_AudioClipIn = art::kPopupCloseSound;
    screen->links = std::move(links);
    screen->account = std::move(account);
    layout.title->text = "SETTINGS";
    layout.message->node()->SetActive(false);
    Node* frame = layout.frame;

    const char* names[] = {"Sound", "Music", "Notifications", "Vibration", "FriendRequests", "PrivateRooms"};
    const char* labels[] = {"SOUND", "MUSIC", "NOTIFICATIONS", "VIBRATION", "FRIEND REQUESTS", "ROOM INVITATIONS"};
    for (int i = 0; i < SettingsScreen::kSwitches; ++i)
        screen->toggles[i] = SwitchRow(frame, names[i], labels[i], 610 - 118.0f * i);

    Node* accounts = frame->AddChild("Account")->SetRect({0, -175}, {820, 260});
    auto [fb, fbText] = AccountRow(accounts, "Facebook", "Facebook", ButtonStyle::Secondary, [screen] { screen->OnFbSignIn(); });
    auto [guest, guestText] = AccountRow(accounts, "Guest", "Guest account", ButtonStyle::Danger, [screen] { screen->OnGuestSignIn(); });
    auto [email, emailText] = AccountRow(accounts, "Email", "E-mail account", ButtonStyle::Danger, [screen] { screen->OnEmailSignIn(); });
    auto [apple, appleText] = AccountRow(accounts, "Apple", "Apple account", ButtonStyle::Danger, [screen] { screen->OnAppleSignIn(); });
    appleText->text = "LOGIN";
    screen->fbLogin = fb, screen->fbLoginText = fbText;
    screen->guestLogin = guest, screen->guestLoginText = guestText;
    screen->emailLogin = email, screen->emailLoginText = emailText;
    screen->appleLogin = apple, screen->appleText = appleText;
    auto* note = AddLabel(accounts, "OfflineNote", "Playing offline: log in from the start screen to keep your progress online.",
                          34, theme.Color("textOnLight"), FontRole::Text, {0, 0}, {780, 160});
    screen->offlineNote = note->node();

    screen->BtnSupport = LinkButton(frame, "Support", "SUPPORT", {-280, -385}, [screen] { screen->OnOpenSuport(); });
    screen->BtnPrivacy = LinkButton(frame, "Privacy", "PRIVACY", {0, -385}, [screen] { screen->OnOpenPrivacy(); });
    screen->BtnTnC = LinkButton(frame, "Terms", "TERMS", {280, -385}, [screen] { screen->OnOpenTnC(); });
    screen->BtnRate = LinkButton(frame, "Rate", "RATE US", {-140, -510}, [screen] { screen->OnOpenRate(); });
    screen->BtnMoreGames = LinkButton(frame, "MoreGames", "MORE GAMES", {140, -510}, [screen] { screen->OnOpenMoreGames(); });

    screen->gameVersionText = Line(frame, "Version", "", 26, theme.Color("textOnLight"), FontRole::Text, {0, -625}, {820, 40});
    screen->userIdText = Line(frame, "UserId", "", 26, theme.Color("textOnLight"), FontRole::Text, {0, -670}, {820, 40});

    CloseButton(frame, frameSize)->AddListener([screen] { screen->OnBack(); });
    Node* loading = layout.root->AddChild("Loading")->Stretch();
    loading->AddComponent<engine::Image>()->color = theme.Color("shadow").WithAlpha(0.8f);
    AddLabel(loading, "Title", "Loading...", 56, theme.Color("textLight"), FontRole::Display, {0, 0}, {900, 100});
    loading->SetActive(false);
    screen->MainMenuLoading = loading;
    layout.root->SetActive(false);
    return screen;
}

}  // namespace ludo
