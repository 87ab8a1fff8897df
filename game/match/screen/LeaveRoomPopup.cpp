#include "game/match/screen/LeaveRoomPopup.h"

#include "game/core/ui/Events.h"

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

}  // namespace ludo
