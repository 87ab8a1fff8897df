#include "game/account/login/CustomLogin.h"

#include "engine/core/Engine.h"
#include "engine/core/components/TextInput.h"
#include "engine/core/components/Toggle.h"
#include "game/account/StoredKeys.h"
#include "game/account/login/BackendManager.h"
#include "game/account/login/EmailRule.h"
#include "game/core/ui/Events.h"

namespace ludo {

void CustomLogin::Subscribe() {
    Events::RequestIdLogin += ludo::Event<>::Bind(this, &CustomLogin::OnRequest);
    Events::RequestIdLoginFailed += ludo::Event<std::string>::Bind(this, &CustomLogin::OnLoginFailed);
    Events::RequestIdRegisterFailed += ludo::Event<std::string>::Bind(this, &CustomLogin::OnRegisterFailed);
    Events::RequestOnResetPassword += ludo::Event<std::string>::Bind(this, &CustomLogin::OnResetAnswer);
}

void CustomLogin::Unsubscribe() {
    Events::RequestIdLogin -= ludo::Event<>::Bind(this, &CustomLogin::OnRequest);
    Events::RequestIdLoginFailed -= ludo::Event<std::string>::Bind(this, &CustomLogin::OnLoginFailed);
    Events::RequestIdRegisterFailed -= ludo::Event<std::string>::Bind(this, &CustomLogin::OnRegisterFailed);
    Events::RequestOnResetPassword -= ludo::Event<std::string>::Bind(this, &CustomLogin::OnResetAnswer);
}

void CustomLogin::OnStartShowing() {
    isActive = true;
    ShowLogin();
}

void CustomLogin::ShowOnly(engine::Node* panel, const char* heading) {
    for (engine::Node* p : {loadingPanel, networkErrorPanel, signinPanel, signupPanel, forgetPasswordPanel})
        if (p) p->SetActive(p == panel);
    if (title && heading) title->text = heading;
}

void CustomLogin::ShowLoading() { ShowOnly(loadingPanel, nullptr); }

void CustomLogin::ShowLogin() {
    ShowOnly(signinPanel, "SIGN IN");
    if (rememberMeToggle)
        rememberMeToggle->SetIsOn(engine().settings().GetInt(StoredKeys::REMEMBER_ME_KEY, 1) != 0, false);
    if (emailText && emailText->text().empty())
        emailText->SetText(engine().settings().GetString(StoredKeys::EMAIL_ID_KEY));
    if (errorMessage) errorMessage->text.clear();
}

void CustomLogin::ShowRegister() {
    ShowOnly(signupPanel, "SIGN UP");
    if (r_errorMessage) r_errorMessage->text.clear();
}

void CustomLogin::ShowReset() {
    ShowOnly(forgetPasswordPanel, "RESET PASSWORD");
    if (forgetEmail) forgetEmail->SetActive(true);
    if (f_errorMessage) {
        f_errorMessage->text.clear();
        f_errorMessage->node()->SetActive(false);
    }
}

void CustomLogin::OnIDLogin() {
    if (errorMessage) errorMessage->text.clear();
    email = emailText ? emailText->text() : "";
    password = passwordText ? passwordText->text() : "";
    if (!IsValidEmail(email)) {
        if (errorMessage) errorMessage->text = kInvalidEmail;
        return;
    }
    if (password.size() <= 5) {
        if (errorMessage) errorMessage->text = kInvalidLoginPassword;
        return;
    }
    ShowLoading();
    if (backend_) backend_->LoginWithEmailAccount(email, password);
}

void CustomLogin::OnIDRegister() {
    email = r_emailText ? r_emailText->text() : "";
    password = r_passwordText ? r_passwordText->text() : "";
    nickname = r_nickNameText ? r_nickNameText->text() : "";
    if (r_errorMessage) r_errorMessage->text.clear();
    const char* problem = !IsValidEmail(email)     ? kInvalidEmail
                          : password.size() <= 5   ? kInvalidPassword
                          : nickname.size() <= 5   ? kNicknameEmpty
                                                   : nullptr;
    if (problem) {
        if (r_errorMessage) r_errorMessage->text = problem;
        return;
    }
    ShowLoading();
    if (backend_) backend_->RegisterNewAccountWithID(email, password, nickname);
}

void CustomLogin::OnReset() {
    // The reset panel has its own address field (the sign-up one is hidden while it shows).
    std::string address = f_emailText ? f_emailText->text() : "";
    if (f_errorMessage) {
        f_errorMessage->text.clear();
        f_errorMessage->node()->SetActive(false);
    }
    if (!IsValidEmail(address)) {
        OnResetAnswer(kInvalidEmail);
        return;
    }
    ShowLoading();
    if (backend_) backend_->ResetPassword(address);
}

void CustomLogin::OnRememberMe(bool on) {
    engine().settings().SetInt(StoredKeys::REMEMBER_ME_KEY, on ? 1 : 0);
    (void)engine().settings().Save();
}

void CustomLogin::OnClose() {
    ShowOnly(nullptr, nullptr);
    AnimateHide();
    if (onClosed) onClosed();
}

void CustomLogin::OnLoginFailed(std::string message) {
    if (!isActive) Show();
    isActive = true;
    ShowOnly(signinPanel, "SIGN IN");
    if (errorMessage) errorMessage->text = std::move(message);
}

void CustomLogin::OnRegisterFailed(std::string message) {
    if (!isActive) Show();
    isActive = true;
    ShowOnly(signupPanel, "SIGN UP");
    if (r_errorMessage) r_errorMessage->text = std::move(message);
}

void CustomLogin::OnResetAnswer(std::string message) {
    if (!isActive) Show();
    isActive = true;
    ShowOnly(forgetPasswordPanel, "RESET PASSWORD");
    if (forgetEmail) forgetEmail->SetActive(true);
    if (f_errorMessage) {
        f_errorMessage->node()->SetActive(true);
        f_errorMessage->text = std::move(message);
    }
}

}  // namespace ludo
