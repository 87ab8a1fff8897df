#include "game/core/ui/BasePopup.h"

#include "game/core/ui/UiSound.h"

namespace ludo {

void BasePopup::AnimateShow() {
    if (!target) return;
    if (Animates(m_AnimationType)) {
        defaultVector = ReadQuantity(m_AnimationType, target);
        auto life = LifeToken();
        TweenQuantity(m_AnimationType, target, mShowVector, 0)->OnComplete([this, life] {
            if (life.expired()) return;
            Show();
            TweenQuantity(m_AnimationType, target, defaultVector, mDuration)->SetEase(m_ShowEase);
        });
    }
    PlayUiSound(m_AudioClipOut);
}

void BasePopup::AnimateHide() {
    if (!target) return;
    if (Animates(m_AnimationType)) {
        auto life = LifeToken();
        TweenQuantity(m_AnimationType, target, mHideVector, mDuration)->SetEase(m_HideEase)->OnComplete([this, life] {
            if (life.expired()) return;
            TweenQuantity(m_AnimationType, target, defaultVector, 0);
            Hide();
        });
    }
    PlayUiSound(m_AudioClipIn);
}

}  // namespace ludo
