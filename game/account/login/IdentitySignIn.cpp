#include "game/account/login/IdentitySignIn.h"

#include <cctype>

#include "engine/core/components/Button.h"
#include "game/account/login/BackendManager.h"
#include "game/account/login/CustomLoginScreen.h"
#include "game/core/ui/Theme.h"
#include "game/core/ui/Widgets.h"

namespace ludo {

using engine::Node;
using engine::Vec2;

void IdentitySignIn::Open(const std::string& providerName) {
    provider = providerName;
    std::string heading = provider;
    for (char& c : heading) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (title) title->text = heading + " SIGN-IN";
    if (errorMessage) errorMessage->text.clear();
    AnimateShow();
}

void IdentitySignIn::OnSignIn() {
    services::Identity who{userIdText ? userIdText->text() : "", nameText ? nameText->text() : "",
                           emailText ? emailText->text() : ""};
    if (who.subject.empty()) {
        if (errorMessage) errorMessage->text = "Enter your user id";
        return;
    }
    if (errorMessage) errorMessage->text = "Signing in...";
    if (backend_)
        backend_->SignInWithProvider(provider, who, [this, life = LifeToken()](const std::string& problem) {
            if (life.expired() || !errorMessage) return;
            errorMessage->text = problem;
        });
}

void IdentitySignIn::OnClose() {
    AnimateHide();
    if (onClosed) onClosed();
}

IdentitySignIn* BuildIdentitySignIn(Node* parent, BackendManager* backend) {
    const Theme& theme = Theme::Current();
    const Vec2 frameSize{940, 1100};
    PopupLayout layout = BuildPopupLayout(parent, "IdentityLogin", frameSize);
    auto* popup = layout.root->AddComponent<IdentitySignIn>(backend);
    popup->target = layout.frame;
    popup->m_AudioClipOut = art::kPopupOpenSound;
    popup->m_AudioClipIn = art::kPopupCloseSound;
    popup->title = layout.title;
    layout.message->node()->SetActive(false);
    Node* frame = layout.frame;
    AddLabel(frame, "Hint", "The server's test sign-in: choose the user id to sign in as.", 36, theme.Color("textDark"), FontRole::Text,
             {0, 370}, {800, 100});
    popup->userIdText = AddTextField(frame, "UserId", "User id", engine::ContentType::Standard, 250);
    popup->nameText = AddTextField(frame, "Name", "Name", engine::ContentType::Nickname, 110);
    popup->emailText = AddTextField(frame, "Email", "E-mail address", engine::ContentType::Email, -30);
    popup->errorMessage = AddErrorLine(frame, -140);
    AddButton(frame, "SignIn", "SIGN IN", ButtonStyle::Primary, {0, -290}, {600, 140})->AddListener([popup] {
        popup->OnSignIn();
    });
    Node* close = AddImage(frame, "Close", art::kIconClose, {frameSize.x / 2 - 30, frameSize.y / 2 - 30}, {128, 128})
                      ->node();
    close->GetComponent<engine::Image>()->raycastTarget = true;
    auto* closeButton = close->AddComponent<engine::Button>();
    closeButton->clickSound = art::kClickSound;
    closeButton->AddListener([popup] { popup->OnClose(); });
    return popup;
}

}  // namespace ludo
