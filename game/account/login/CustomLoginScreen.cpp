#include "game/account/login/CustomLoginScreen.h"

#include "engine/core/components/TextInput.h"
#include "engine/core/components/Toggle.h"
#include "game/account/login/CustomLogin.h"
#include "game/core/ui/Theme.h"
#include "game/core/ui/Widgets.h"

namespace ludo {

using engine::Node;
using engine::Vec2;

namespace {

using art::kInputField;
constexpr const char* kToggleOn = "art/ui/toggle_on.svg";
constexpr const char* kToggleOff = "art/ui/toggle_off.svg";
constexpr Vec2 kFieldSize{780, 116};

}  // namespace

engine::TextInput* AddTextField(Node* parent, std::string name, const char* placeholder, engine::ContentType type,
                                float y) {
    const Theme& theme = Theme::Current();
    Node* n = parent->AddChild(std::move(name))->SetRect({0, y}, kFieldSize);
    SetBorder(n->AddComponent<engine::Image>(kInputField), 36, 36, 36, 36);
    auto* input = n->AddComponent<engine::TextInput>();
    input->contentType = type;
    input->characterLimit = 64;
    auto* shown = AddLabel(n, "Text", "", 40, theme.Color("textDark"), FontRole::Text, {0, 0}, {kFieldSize.x - 60, 90});
    shown->wrap = false;
    auto* hint = AddLabel(n, "Placeholder", placeholder, 40, theme.Color("textDark").WithAlpha(0.45f), FontRole::Text,
                          {0, 0}, {kFieldSize.x - 60, 90});
    hint->wrap = false;
    input->textComponent = shown;
    input->placeholderComponent = hint;
    return input;
}

engine::Text* AddErrorLine(Node* parent, float y) {
    auto* text = AddLabel(parent, "Error", "", 34, Theme::Current().Color("danger"), FontRole::Bold, {0, y}, {800, 90});
    return text;
}

namespace {

Node* AddPanel(Node* frame, const char* name) {
    Node* panel = frame->AddChild(name)->SetRect({0, -40}, {900, 1000});
    panel->SetActive(false);
    return panel;
}

}  // namespace

CustomLogin* BuildCustomLoginPopup(Node* parent, BackendManager* backend) {
    const Theme& theme = Theme::Current();
    const Vec2 frameSize{940, 1240};
    PopupLayout layout = BuildPopupLayout(parent, "EmailLogin", frameSize);
    auto* popup = layout.root->AddComponent<CustomLogin>(backend);
    popup->target = layout.frame;
    popup->m_AudioClipOut = art::kPopupOpenSound;
    popup->m_AudioClipIn = art::kPopupCloseSound;
    popup->title = layout.title;
    layout.title->text = "SIGN IN";
    layout.message->node()->SetActive(false);
    Node* frame = layout.frame;
    using engine::ContentType;

    // Sign in.
    Node* in = AddPanel(frame, "SignIn");
    popup->signinPanel = in;
    popup->emailText = AddTextField(in, "Email", "E-mail address", ContentType::Email, 380);
    popup->passwordText = AddTextField(in, "Password", "Password", ContentType::Password, 240);
    Node* remember = in->AddChild("RememberMe")->SetRect({-170, 120}, {96, 56});
    AddImage(remember, "Off", kToggleOff, {0, 0}, {96, 56});
    auto* onImage = AddImage(remember, "On", kToggleOn, {0, 0}, {96, 56});
    remember->AddComponent<engine::Image>(kToggleOff)->color.a = 0;  // the toggle's tap area
    remember->GetComponent<engine::Image>()->raycastTarget = true;
    auto* toggle = remember->AddComponent<engine::Toggle>();
    toggle->onGraphic = onImage->node();
    toggle->clickSound = art::kClickSound;
    toggle->onValueChanged = [popup](bool on) { popup->OnRememberMe(on); };
    popup->rememberMeToggle = toggle;
    auto* rememberLabel = AddLabel(in, "RememberLabel", "Remember me", 36, theme.Color("textDark"), FontRole::Bold,
                                   {60, 120}, {320, 60});
    rememberLabel->wrap = false;
    popup->errorMessage = AddErrorLine(in, 30);
    AddButton(in, "SignIn", "SIGN IN", ButtonStyle::Primary, {0, -90}, {600, 140})->AddListener([popup] {
        popup->OnIDLogin();
    });
    AddButton(in, "CreateAccount", "CREATE ACCOUNT", ButtonStyle::Secondary, {0, -250}, {600, 124})
        ->AddListener([popup] { popup->ShowRegister(); });
    AddButton(in, "Forgot", "FORGOT PASSWORD?", ButtonStyle::Secondary, {0, -390}, {600, 110})
        ->AddListener([popup] { popup->ShowReset(); });

    // Sign up.
    Node* up = AddPanel(frame, "SignUp");
    popup->signupPanel = up;
    popup->r_emailText = AddTextField(up, "Email", "E-mail address", ContentType::Email, 380);
    popup->r_passwordText = AddTextField(up, "Password", "Password (6 or more)", ContentType::Password, 240);
    popup->r_nickNameText = AddTextField(up, "Nickname", "Nickname (6 or more)", ContentType::Nickname, 100);
    popup->r_errorMessage = AddErrorLine(up, -10);
    AddButton(up, "SignUp", "SIGN UP", ButtonStyle::Primary, {0, -140}, {600, 140})->AddListener([popup] {
        popup->OnIDRegister();
    });
    AddButton(up, "Back", "BACK TO SIGN IN", ButtonStyle::Secondary, {0, -300}, {600, 124})->AddListener([popup] {
        popup->ShowLogin();
    });

    // Password reset: fewer rows than the other panels, so they sit in the middle of the frame.
    Node* reset = AddPanel(frame, "Reset");
    popup->forgetPasswordPanel = reset;
    AddLabel(reset, "Hint", "We send a link to set a new password to your e-mail address.", 36,
             theme.Color("textDark"), FontRole::Text, {0, 300}, {800, 120});
    Node* area = reset->AddChild("EmailArea")->SetRect({0, 160}, kFieldSize);
    popup->forgetEmail = area;
    popup->f_emailText = AddTextField(area, "Email", "E-mail address", ContentType::Email, 0);
    popup->f_errorMessage = AddErrorLine(reset, 20);
    popup->f_errorMessage->node()->SetActive(false);
    AddButton(reset, "Send", "SEND", ButtonStyle::Primary, {0, -120}, {600, 140})->AddListener([popup] {
        popup->OnReset();
    });
    AddButton(reset, "Back", "BACK TO SIGN IN", ButtonStyle::Secondary, {0, -280}, {600, 124})->AddListener([popup] {
        popup->ShowLogin();
    });

    // Waiting for the backend.
    Node* loading = AddPanel(frame, "Loading");
    popup->loadingPanel = loading;
    auto* wait = AddLabel(loading, "Caption", "PLEASE WAIT...", 52, theme.Color("textDark"), FontRole::Display,
                          {0, 100}, {800, 80});
    wait->wrap = false;

    Node* close = AddImage(frame, "Close", art::kIconClose, {frameSize.x / 2 - 30, frameSize.y / 2 - 30}, {128, 128})
                      ->node();
    close->GetComponent<engine::Image>()->raycastTarget = true;
    auto* closeButton = close->AddComponent<engine::Button>();
    closeButton->clickSound = art::kClickSound;
    closeButton->AddListener([popup] { popup->OnClose(); });
    return popup;
}

}  // namespace ludo
