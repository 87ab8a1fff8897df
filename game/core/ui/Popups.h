#pragma once

#include <functional>
#include <string>

#include "engine/core/Components.h"
#include "game/core/ui/BasePopup.h"

namespace ludo {

// Where an ad banner sits under a popup (the ad controller provides it).
class BannerHolder {
public:
    virtual ~BannerHolder() = default;
    virtual void ShowBanner() = 0;
    virtual void HideBanner(std::function<void()> done) = 0;
};

// A popup with a title and a message (the parts every generic popup shares).
class MessagePopup : public BasePopup {
public:
    engine::Text* title = nullptr;
    engine::Text* message = nullptr;

protected:
    void SetTexts(const std::string& titleText, const std::string& messageText, bool upperTitle);
};

// Asks the player to confirm (RequestConfirmPopup).
class PopupConfirm : public MessagePopup {
public:
    BannerHolder* bannerHolder = nullptr;

    void Subscribe() override;
    void Unsubscribe() override;
    void OnShow(std::string titleText, std::string messageText, std::function<void()> action, bool skipCloseAnimations);
    void Confirm();
    void Close();

private:
    std::function<void()> action_;
    bool skipCloseAnimations_ = false;
};

// Tells the player something (RequestAlertPopup).
class AlertPopup : public MessagePopup {
public:
    void Subscribe() override;
    void Unsubscribe() override;
    void OnShow(std::string titleText, std::string messageText);
    void Close() { AnimateHide(); }
};

// A title over a tall list of lines (RequestListPopup), one per line of the message.
class ListPopup : public MessagePopup {
public:
    void Subscribe() override;
    void Unsubscribe() override;
    void OnShow(std::string titleText, std::string lines);
    void Close() { AnimateHide(); }
};

// Reports an error; closing runs the kept action (RequestErrorPopup).
class ErrorPopup : public MessagePopup {
public:
    void Subscribe() override;
    void Unsubscribe() override;
    void OnShow(std::string titleText, std::string messageText, std::function<void()> onClose);
    void Close();

private:
    std::function<void()> onClose_;
};

}  // namespace ludo
