#pragma once

#include <functional>
#include <string>

#include "engine/core/components/Text.h"
#include "engine/core/components/TextInput.h"
#include "game/core/ui/BasePopup.h"

namespace ludo {

class BackendManager;

// The sign-in dialog of an identity provider (Facebook, Apple, Google) as the development
// provider of ludo-server offers it: the user id, name and e-mail the player signs in as. Its
// token goes to the backend login; a refusal shows on the dialog.
class IdentitySignIn : public BasePopup {
public:
    explicit IdentitySignIn(BackendManager* backend) : backend_(backend) {}

    engine::TextInput* userIdText = nullptr;
    engine::TextInput* nameText = nullptr;
    engine::TextInput* emailText = nullptr;
    engine::Text* errorMessage = nullptr;
    engine::Text* title = nullptr;
    std::string provider;  // "facebook", "apple" or "google"
    std::function<void()> onClosed;

    // Opens the dialog for `providerName`.
    void Open(const std::string& providerName);
    void OnSignIn();
    void OnClose();

private:
    BackendManager* backend_;
};

// Builds the dialog "IdentityLogin" under `parent` (fields "UserId", "Name", "Email", buttons
// "SignIn" and "Close" in its "Frame").
IdentitySignIn* BuildIdentitySignIn(engine::Node* parent, BackendManager* backend);

}  // namespace ludo
