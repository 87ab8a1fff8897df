/*
 * Drops a message in, lets it stay and flies it out again, using tween callbacks and one delayed
 * action whose handle is kept so that a newer message can stop it.
 */
#include "game/core/ui/ToastMessage.h"

#include "game/core/ui/Events.h"
#include "game/core/ui/UiSound.h"

namespace ludo {

void ToastMessage::Subscribe() { Events::RequestToast += Event<std::string>::Bind(this, &ToastMessage::OnMessage); }
void ToastMessage::Unsubscribe() { Events::RequestToast -= Event<std::string>::Bind(this, &ToastMessage::OnMessage); }

void ToastMessage::OnMessage(std::string text) {
    // A newer message restarts the stay, so it is not cut short by the previous one's timer.
    StopCoroutine(pendingHide_);
    Show();
    PlayUiSound(m_AudioClipOut);
    if (message) message->text = std::move(text);
    auto life = LifeToken();
    engine::DOLocalMove(node(), kShownPosition, 0.2f)->SetEase(engine::Ease::OutBack)->OnComplete([this, life] {
        if (life.expired() || !IsActiveAndEnabled()) return;
        // The delay starts when the drop ends, so an undisturbed toast is up for about 0.2 + 3.0 +
        // 0.2 = 3.4 seconds.
        pendingHide_ = DelayAction(3.0f, [this] { HideToast(); }, false);
    });
}

void ToastMessage::HideToast() {
    PlayUiSound(m_AudioClipIn);
    auto life = LifeToken();
    engine::DOLocalMove(node(), kHiddenPosition, 0.2f)->SetEase(engine::Ease::InBack)->OnComplete([this, life] {
        // Hidden after the flight, as hiding earlier would cut the motion off.
        if (!life.expired()) Hide();
    });
}

}  // namespace ludo
