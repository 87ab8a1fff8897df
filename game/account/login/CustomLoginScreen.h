#pragma once

#include "engine/core/Node.h"

namespace ludo {

class BackendManager;
class CustomLogin;

// Builds the e-mail popup "EmailLogin" under `parent`: the frame with the panels "SignIn" (fields
// "Email", "Password", toggle "RememberMe", buttons "SignIn", "CreateAccount", "Forgot"), "SignUp"
// (fields "Email", "Password", "Nickname", buttons "SignUp", "Back"), "Reset" ("Email", "Send",
// "Back"), "Loading", and the "Close" button. Hidden until RequestIdLogin.
CustomLogin* BuildCustomLoginPopup(engine::Node* parent, BackendManager* backend);

}  // namespace ludo
