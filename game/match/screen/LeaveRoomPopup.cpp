#include "game/match/screen/LeaveRoomPopup.h"

#include "game/core/ui/Theme.h"
#include "game/core/ui/Events.h"
#include "game/core/ui/Widgets.h"

namespace ludo {

using LeaveEvent = Event<Action>;

void LeaveRoomPopup::Subscribe() { Events::RequestLeaveRoom += LeaveEvent::Bind(this, &LeaveRoomPopup::OnRequest); }
void LeaveRoomPopup::Unsubscribe() { Events::RequestLeaveRoom -= LeaveEvent::Bind(this, &LeaveRoomPopup::OnRequest); }

void LeaveRoomPopup::OnRequest(std::function<void()> action) {
    mLeaveAction = std::move(action);
    AnimateShow();
}

void LeaveRoomPopup::Stay() {
    mLeaveAction = nullptr;
    AnimateHide();
}

void LeaveRoomPopup::Leave() {
    // Once: a second tap while the popup flies out must not leave twice.
    auto action = std::move(mLeaveAction);
    mLeaveAction = nullptr;
    AnimateHide();
    if (action) action();
}

LeaveRoomPopup* BuildLeaveRoomPopup(engine::Node* canvas, const std::string& title, const std::string& question) {
    PopupLayout leave = BuildPopupLayout(canvas, "LeaveRoomPopup", {900, 660});
    leave.title->text = title;
    leave.message->text = question;
    auto* popup = leave.root->AddComponent<LeaveRoomPopup>();
    popup->target = leave.frame;
    popup->m_AudioClipOut = art::kPopupOpenSound;
    popup->m_AudioClipIn = art::kPopupCloseSound;
    AddButton(leave.frame, "Stay", "STAY", ButtonStyle::Secondary, {-190, -200}, {330, 124})
        ->AddListener([popup] { popup->Stay(); });
    AddButton(leave.frame, "Leave", "LEAVE", ButtonStyle::Danger, {190, -200}, {330, 124})
        ->AddListener([popup] { popup->Leave(); });
    return popup;
}

}  // namespace ludo
