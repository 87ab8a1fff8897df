#include "game/match/screen/PlayAgainRequestNotification.h"

#include "engine/core/Engine.h"
#include "game/core/ui/Events.h"
#include "game/core/ui/Theme.h"
#include "game/core/ui/Widgets.h"
#include "game/match/screen/MatchArt.h"
#include "game/match/screen/PlayerController.h"

namespace ludo {

void PlayAgainRequestNotification::Subscribe() {
    Events::RequestPlayAgainNotification +=
        ludo::Event<PlayerController*>::Bind(this, &PlayAgainRequestNotification::OnRequest);
}

void PlayAgainRequestNotification::Unsubscribe() {
    Events::RequestPlayAgainNotification -=
        ludo::Event<PlayerController*>::Bind(this, &PlayAgainRequestNotification::OnRequest);
}

void PlayAgainRequestNotification::OnRequest(PlayerController* seat) {
    if (!seat || &seat->engine() != &engine()) return;
    mPlayer = seat;
    AnimateShow();
}

void PlayAgainRequestNotification::OnStartShowing() {
    if (mPlayer) {
        if (Image_Avatar) {
            Image_Avatar->sprite = match_art::PictureFile(mPlayer->mAvatar);
            Image_Avatar->node()->SetActive(!Image_Avatar->sprite.empty());
        }
        if (Image_Frame) {
            Image_Frame->sprite = match_art::PictureFile(mPlayer->mFrame);
            Image_Frame->node()->SetActive(!Image_Frame->sprite.empty());
        }
        if (playerName) playerName->text = mPlayer->mName;
    }
    StopCoroutine(timer_);
    auto life = LifeToken();
    timer_ = DelayAction(static_cast<float>(timeout), [this, life] {
        if (!life.expired()) Reject();
    }, false);
}

void PlayAgainRequestNotification::HideNow() {
    StopCoroutine(timer_);
    if (IsShown()) AnimateHide();
}

void PlayAgainRequestNotification::Accept() {
    HideNow();
    if (onAccept) onAccept();
}

void PlayAgainRequestNotification::Reject() {
    HideNow();
    if (onReject) onReject();
}

PlayAgainRequestNotification* BuildPlayAgainPopup(engine::Node* canvas) {
    const Theme& theme = Theme::Current();
    PopupLayout layout = BuildPopupLayout(canvas, "PlayAgainPopup", {860, 760});
    layout.title->text = "REMATCH?";
    layout.message->text = "wants to play again. A new match, same table, same entry.";
    layout.message->node()->anchoredPosition = {0, -90};
    auto* popup = layout.root->AddComponent<PlayAgainRequestNotification>();
    popup->target = layout.frame;
    popup->m_AudioClipOut = art::kPopupOpenSound;
    popup->m_AudioClipIn = art::kPopupCloseSound;
    engine::Node* frame = layout.frame;
    popup->Image_Avatar = AddImage(frame, "Avatar", "", {0, 150}, {170, 170});
    popup->Image_Frame = AddImage(frame, "Frame", "", {0, 150}, {214, 214});
    popup->playerName = AddLabel(frame, "Name", "", 54, theme.Color("textDark"), FontRole::Display, {0, 10}, {760, 80});
    popup->playerName->wrap = false;
    popup->playerName->fitWidth = true;
    AddButton(frame, "Reject", "NO", ButtonStyle::Secondary, {-190, -260}, {330, 124})
        ->AddListener([popup] { popup->Reject(); });
    AddButton(frame, "Accept", "PLAY", ButtonStyle::Primary, {190, -260}, {330, 124})
        ->AddListener([popup] { popup->Accept(); });
    layout.root->SetActive(false);
    return popup;
}

}  // namespace ludo
