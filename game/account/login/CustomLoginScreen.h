#pragma once

#include <string>

#include "engine/core/Node.h"
#include "engine/core/components/Text.h"
#include "engine/core/components/TextInput.h"

namespace ludo {

class BackendManager;
class CustomLogin;

// Builds the e-mail popup "EmailLogin" under `parent`: the frame with the panels "SignIn" (fields
// "Email", "Password", toggle "RememberMe", buttons "SignIn", "CreateAccount", "Forgot"), "SignUp"
// (fields "Email", "Password", "Nickname", buttons "SignUp", "Back"), "Reset" ("Email", "Send",
// "Back"), "Loading", and the "Close" button. Hidden until RequestIdLogin.
CustomLogin* BuildCustomLoginPopup(engine::Node* parent, BackendManager* backend);

// A one-line field of the login popups (a light box, its text and a placeholder), centred at y.
engine::TextInput* AddTextField(engine::Node* parent, std::string name, const char* placeholder,
                                engine::ContentType type, float y);
// The red line a form shows its refusal in ("Error").
engine::Text* AddErrorLine(engine::Node* parent, float y);

}  // namespace ludo
