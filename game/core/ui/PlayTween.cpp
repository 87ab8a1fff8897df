/*
 * Runs a panel's show and hide motions as coroutines: showing jumps the target to mShowVector and
 * tweens it to its resting value, hiding tweens it to mHideVector and then deactivates the panel.
 */
#include "game/core/ui/PlayTween.h"

#include "game/core/ui/UiSound.h"

namespace ludo {

void PlayTween::AnimateShow() { StartCoroutine(ShowRoutine()); }
void PlayTween::AnimateHide() { StartCoroutine(HideRoutine()); }

engine::Task PlayTween::ShowRoutine() {
    if (!target) co_return;
    PlayUiSound(m_AudioClipOut);
    if (!Animates(m_AnimationType)) co_return;
    // Must be read before the zero-length tween below moves the target, or mShowVector would be
    // recorded as the resting value.
    defaultVector = ReadQuantity(m_AnimationType, target);
    engine::Node* p = Panel();
    auto life = p->LifeToken();
    TweenQuantity(m_AnimationType, target, mShowVector, 0)->OnComplete([p, life] {
        if (!life.expired()) p->SetActive(true);
    });
    co_await engine::WaitSeconds(0.3);
    TweenQuantity(m_AnimationType, target, defaultVector, mDuration)->SetEase(m_ShowEase);
}

engine::Task PlayTween::HideRoutine() {
    if (!target) co_return;
    PlayUiSound(m_AudioClipIn);
    co_await engine::WaitSeconds(0.3);
    if (!Animates(m_AnimationType)) co_return;
    engine::Node* p = Panel();
    engine::Node* t = target;
    auto kind = m_AnimationType;
    engine::Vec3 rest = defaultVector;
    auto life = p->LifeToken();
    TweenQuantity(kind, t, mHideVector, 0.5f)->SetEase(m_HideEase)->OnComplete([kind, t, rest, p, life] {
        if (life.expired()) return;
        // Puts the target back at rest before deactivation, so the next show records the resting
        // value and not mHideVector.
        TweenQuantity(kind, t, rest, 0);
        p->SetActive(false);
    });
}

}  // namespace ludo
