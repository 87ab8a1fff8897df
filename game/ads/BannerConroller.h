#pragma once

// The banners of a popup. Opening the popup asks for its banners (ShowAdsOnDemand); closing it
// (HideAds) keeps a banner that showed up for its minimum time (BannerHold) behind a progress
// overlay, then hides it and runs the close. A banner that failed or was refused adds no wait.

#include <functional>

#include "engine/core/Components.h"
#include "game/ads/BannerHold.h"
#include "game/core/ui/Base.h"

namespace ludo {

class BannerConroller : public Base {
public:
    engine::Node* Banner1 = nullptr;  // the placeholder rectangles; either may be absent
    engine::Node* Banner2 = nullptr;
    engine::Node* AdLoader = nullptr;      // the overlay while the banner keeps the popup
    engine::Node* LoadingSlider = nullptr;  // its bar's fill (scaled from the left)
    engine::Text* SliderText = nullptr;
    std::function<void(float)> setProgress;  // draws the bar; unset: LoadingSlider is scaled
    BannerHold hold;
    bool adsRequested = false;

    void ShowAdsOnDemand();
    void HideAds(std::function<void()> done, bool shortHide);
    void HideAdsFromUI();
    bool hiding() const { return hiding_; }
    void Update() override;

private:
    void Finish();
    void SetProgress(float progress);
    double Now() const;
    bool hiding_ = false;
    bool shortHide_ = false;
    double askedAt_ = 0, targetTime_ = 0;
    std::function<void()> done_;
};

}  // namespace ludo
