#include "game/core/ui/BasePopup.h"

#include "engine/core/Engine.h"
#include "game/core/ui/UiSound.h"

namespace ludo {

void BasePopup::AnimateShow() {
    if (!target) return;
    if (Animates(m_AnimationType)) {
        // A second request while the popup is still flying must not take a point of its flight
        // for its resting place, or it would come to rest off its spot.
        engine().tweens().Kill(target);
        if (!restRecorded_) defaultVector = ReadQuantity(m_AnimationType, target);
        restRecorded_ = true;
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
        engine().tweens().Kill(target);
        TweenQuantity(m_AnimationType, target, mHideVector, mDuration)->SetEase(m_HideEase)->OnComplete([this, life] {
            if (life.expired()) return;
            TweenQuantity(m_AnimationType, target, defaultVector, 0)->OnComplete([this, life] {
                if (!life.expired()) restRecorded_ = false;
            });
            Hide();
        });
    }
    PlayUiSound(m_AudioClipIn);
}

}  // namespace ludo
