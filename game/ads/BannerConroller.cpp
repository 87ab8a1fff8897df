#include "game/ads/BannerConroller.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Engine.h"
#include "game/ads/AdsManager.h"

namespace ludo {

using engine::Node;

void BannerConroller::SetProgress(float progress) {
    if (setProgress) setProgress(progress);
    else if (LoadingSlider) LoadingSlider->localScale.x = progress;
}

double BannerConroller::Now() const { return engine().time().unscaledTime; }

void BannerConroller::ShowAdsOnDemand() {
    hold.Reset(Now());
    adsRequested = false;
    Node* slots[2] = {Banner1, Banner2};
    for (int k = 0; k < 2; ++k) {
        if (!slots[k]) continue;
        slots[k]->SetActive(false);
        adsRequested = true;
        AdsManager* ads = AdsManager::Instance();
        if (!ads) {
            hold.Answered(k, false, Now());
            continue;
        }
        auto life = LifeToken();
        Node* slot = slots[k];
        ads->ShowAdaptiveBanner(k, {slot->anchoredPosition.x, slot->anchoredPosition.y, slot->sizeDelta.x, slot->sizeDelta.y},
                                [this, life, k, slot](bool shown) {
                                    if (life.expired()) return;
                                    hold.Answered(k, shown, Now());
                                    slot->SetActive(shown);
                                });
    }
    SetProgress(0);
    if (SliderText) SliderText->text = "00%";
    if (AdLoader) AdLoader->SetActive(false);
}

void BannerConroller::HideAds(std::function<void()> done, bool shortHide) {
    done_ = std::move(done);
    shortHide_ = shortHide;
    hiding_ = true;
    askedAt_ = Now();
    targetTime_ = hold.TargetTime(shortHide, Now());
    if (AdLoader) AdLoader->SetActive(true);
    Update();
}

void BannerConroller::HideAdsFromUI() {
    for (int k = 0; k < 2; ++k)
        if (auto* ads = AdsManager::Instance()) ads->HideAdaptiveBanner(k);
    if (Banner1) Banner1->SetActive(false);
    if (Banner2) Banner2->SetActive(false);
}

void BannerConroller::Update() {
    if (!hiding_) return;
    const double now = Now();
    // Wait for an unanswered request up to the long time, then for the banner's minimum.
    if (adsRequested && !hold.AnyRequestServed && now - askedAt_ < BannerHold::BannerTimeLong) return;
    if (adsRequested && hold.AnyRequestServed) targetTime_ = std::max(targetTime_, hold.TargetTime(shortHide_, askedAt_));
    const double dif = shortHide_ ? BannerHold::BannerTimeShort : BannerHold::BannerTimeLong;
    if (now < targetTime_) {
        const double progress = std::clamp(1.0 - (targetTime_ - now) / dif, 0.0, 1.0);
        SetProgress(static_cast<float>(progress));
        char text[8];
        std::snprintf(text, sizeof text, "%02d%%", static_cast<int>(progress * 100));
        if (SliderText) SliderText->text = text;
        return;
    }
    Finish();
}

void BannerConroller::Finish() {
    hiding_ = false;
    SetProgress(1);
    HideAdsFromUI();
    adsRequested = false;
    if (AdLoader) AdLoader->SetActive(false);
    hold.Reset(Now());
    auto done = std::move(done_);
    done_ = nullptr;
    if (done) done();
}

}  // namespace ludo
