#include "game/core/ui/Popups.h"

#include <cctype>

#include "game/core/ui/Events.h"

namespace ludo {
namespace {
std::string Upper(std::string s) {
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF, which a plain char can hold.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
using ConfirmEvent = Event<std::string, std::string, Action, bool>;
using AlertEvent = Event<std::string, std::string>;
using ErrorEvent = Event<std::string, std::string, Action>;
}  // namespace

void MessagePopup::SetTexts(const std::string& titleText, const std::string& messageText, bool upperTitle) {
    if (title) title->text = upperTitle ? Upper(titleText) : titleText;
    if (message) message->text = messageText;
}

void PopupConfirm::Subscribe() { Events::RequestConfirmPopup += ConfirmEvent::Bind(this, &PopupConfirm::OnShow); }
// Has to bind the same object and method as Subscribe(), as that pair identifies the handler to
// remove.
void PopupConfirm::Unsubscribe() { Events::RequestConfirmPopup -= ConfirmEvent::Bind(this, &PopupConfirm::OnShow); }

void PopupConfirm::OnShow(std::string titleText, std::string messageText, std::function<void()> action,
                          bool skipCloseAnimations) {
    SetTexts(titleText, messageText, true);
    action_ = std::move(action);
    skipCloseAnimations_ = skipCloseAnimations;
    AnimateShow();
    if (bannerHolder) bannerHolder->ShowBanner();
}

void PopupConfirm::Confirm() {
    auto finish = [this, life = LifeToken()] {
        if (life.expired()) return;
        // The action is moved out and the member cleared before the call, so a second Confirm()
        // from inside the action finds nothing to run.
        auto action = std::move(action_);
        action_ = nullptr;
        if (action) action();
        // The action may have destroyed this popup, so its life is checked again before members
        // are touched.
        if (life.expired()) return;
        if (skipCloseAnimations_)
            Hide();
        else
            AnimateHide();
    };
    if (bannerHolder)
        bannerHolder->HideBanner(finish);
    else
        finish();
}

void PopupConfirm::Close() {
    auto finish = [this, life = LifeToken()] {
        if (!life.expired()) AnimateHide();
    };
    // Dropped before the banner callback, so a declined request cannot be run by a later
    // Confirm().
    action_ = nullptr;
    if (bannerHolder)
        bannerHolder->HideBanner(finish);
    else
        finish();
}

void AlertPopup::Subscribe() { Events::RequestAlertPopup += AlertEvent::Bind(this, &AlertPopup::OnShow); }
void AlertPopup::Unsubscribe() { Events::RequestAlertPopup -= AlertEvent::Bind(this, &AlertPopup::OnShow); }

void AlertPopup::OnShow(std::string titleText, std::string messageText) {
    SetTexts(titleText, messageText, false);
    AnimateShow();
}

void ListPopup::Subscribe() { Events::RequestListPopup += AlertEvent::Bind(this, &ListPopup::OnShow); }
void ListPopup::Unsubscribe() { Events::RequestListPopup -= AlertEvent::Bind(this, &ListPopup::OnShow); }

void ListPopup::OnShow(std::string titleText, std::string lines) {
    SetTexts(titleText, lines, false);
    AnimateShow();
}

void ErrorPopup::Subscribe() { Events::RequestErrorPopup += ErrorEvent::Bind(this, &ErrorPopup::OnShow); }
void ErrorPopup::Unsubscribe() { Events::RequestErrorPopup -= ErrorEvent::Bind(this, &ErrorPopup::OnShow); }

void ErrorPopup::OnShow(std::string titleText, std::string messageText, std::function<void()> onClose) {
    SetTexts(titleText, messageText, false);
    onClose_ = std::move(onClose);
    AnimateShow();
}

void ErrorPopup::Close() {
    // Hiding comes before the action, so if the action raises another error, that new popup is not
    // hidden by this call. The member is cleared first for the same reason: OnShow may store a new
    // callback in it while the action runs.
    Hide();
    auto action = std::move(onClose_);
    onClose_ = nullptr;
    if (action) action();
}

}  // namespace ludo
