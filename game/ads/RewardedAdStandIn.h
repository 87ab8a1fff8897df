#pragma once

// What takes RequestRewardedVideo (offer text, action on reward, action on failure) until the ad
// controller exists: an overlay, labelled as a stand-in, that "plays" the ad for a few seconds and
// then asks the ad network to show it; a watched ad runs the reward action, a closed or failed one
// the failure action. Exactly one of the two runs, once.

#include <memory>

#include "engine/core/Components.h"
#include "game/core/ui/BasePopup.h"
#include "game/core/ui/Events.h"
#include "services/ads/AdNetwork.h"

namespace ludo {

class RewardedAdStandIn : public BasePopup {
public:
    // network: not owned; null: the overlay keeps a stand-in network of its own.
    explicit RewardedAdStandIn(services::AdNetwork* network);

    engine::Text* info = nullptr;
    engine::Image* progress = nullptr;  // the bar's fill
    float playSeconds = 2.0f;

    void Subscribe() override;
    void Unsubscribe() override;
    void OnRequest(std::string offer, Action onReward, Action onFailure);
    void Close();  // the player gave up: the failure action
    void Update() override;

    // The offer text without its colour tags ("<color=yellow>1</color> free spin." -> "1 free spin.").
    static std::string PlainText(const std::string& marked);

private:
    void Finish(bool rewarded);
    std::unique_ptr<services::AdNetwork> own_;
    services::AdNetwork* network_ = nullptr;
    Action reward_, failure_;
    bool playing_ = false;
    float played_ = 0;
};

RewardedAdStandIn* BuildRewardedAdStandIn(engine::Node* canvas, services::AdNetwork* network);

}  // namespace ludo
