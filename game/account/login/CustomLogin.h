#pragma once

#include <functional>
#include <string>

#include "engine/core/components/Text.h"
#include "game/core/ui/BasePopup.h"

namespace engine {
class TextInput;
class Toggle;
}  // namespace engine

namespace ludo {

class BackendManager;

// The e-mail popup of the login screen: sign-in, sign-up and password reset, each a panel of its
// own, and a loading panel while the backend answers. Opens on RequestIdLogin; the backend's
// failures come back through RequestIdLoginFailed, RequestIdRegisterFailed and
// RequestOnResetPassword. The password never leaves its field but for the backend and the
// protected store.
class CustomLogin : public BasePopup {
public:
    explicit CustomLogin(BackendManager* backend) : backend_(backend) {}

    static constexpr const char* kInvalidEmail = "Invalid email formate";
    static constexpr const char* kInvalidLoginPassword = "Invalid email password";
    static constexpr const char* kInvalidPassword = "Invalid password";
    static constexpr const char* kNicknameEmpty = "Nickname is empty";

    engine::Node* loadingPanel = nullptr;
    engine::Node* networkErrorPanel = nullptr;
    engine::Node* signinPanel = nullptr;
    engine::Node* signupPanel = nullptr;
    engine::Node* forgetPasswordPanel = nullptr;
    engine::TextInput* emailText = nullptr;
    engine::TextInput* passwordText = nullptr;
    engine::Text* errorMessage = nullptr;
    engine::Toggle* rememberMeToggle = nullptr;
    engine::TextInput* r_emailText = nullptr;
    engine::TextInput* r_passwordText = nullptr;
    engine::TextInput* r_nickNameText = nullptr;
    engine::Text* r_errorMessage = nullptr;
    engine::Node* forgetEmail = nullptr;  // the reset panel's e-mail area
    engine::TextInput* f_emailText = nullptr;
    engine::Text* f_errorMessage = nullptr;
    engine::Text* title = nullptr;
    std::string email, password, nickname;
    bool isActive = false;
    // Runs when the player closes the popup without logging in (the login choices come back).
    std::function<void()> onClosed;

    void Subscribe() override;
    void Unsubscribe() override;
    void OnStartShowing() override;
    void OnFinishHiding() override { isActive = false; }

    void ShowLogin();
    void ShowRegister();
    void ShowReset();
    void OnIDLogin();
    void OnIDRegister();
    void OnReset();
    void OnRememberMe(bool on);
    void OnClose();

    void OnLoginFailed(std::string message);
    void OnRegisterFailed(std::string message);
    void OnResetAnswer(std::string message);

private:
    void OnRequest() { AnimateShow(); }
    void ShowOnly(engine::Node* panel, const char* heading);
    void ShowLoading();
    BackendManager* backend_;
};

}  // namespace ludo
