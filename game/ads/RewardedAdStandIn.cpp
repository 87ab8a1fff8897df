#include "game/ads/RewardedAdStandIn.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "game/ads/AdsManager.h"
#include "game/core/ui/Theme.h"
#include "game/core/ui/Widgets.h"
#include "services/ads/StandInAdNetwork.h"

namespace ludo {

using engine::Node;
using engine::Vec2;

RewardedAdStandIn::RewardedAdStandIn(services::AdNetwork* network) : network_(network) {
    if (!network_) {
        own_ = std::make_unique<services::StandInAdNetwork>();
        network_ = own_.get();
    }
    network_->Initialise({});
}

std::string RewardedAdStandIn::PlainText(const std::string& marked) {
    std::string out;
    for (std::size_t i = 0; i < marked.size(); ++i) {
        if (marked[i] == '<') {
            const std::size_t end = marked.find('>', i);
            if (end != std::string::npos) {
                i = end;
                continue;
            }
        }
        out += marked[i];
    }
    return out;
}

void RewardedAdStandIn::Subscribe() {
    Events::RequestRewardedVideo += ludo::Event<std::string, Action, Action>::Bind(this, &RewardedAdStandIn::OnRequest);
}

void RewardedAdStandIn::Unsubscribe() {
    Events::RequestRewardedVideo -= ludo::Event<std::string, Action, Action>::Bind(this, &RewardedAdStandIn::OnRequest);
}

void RewardedAdStandIn::OnRequest(std::string offer, Action onReward, Action onFailure) {
    // A new request replaces a pending one, which counts as failed.
    if (playing_) Finish(false);
    // The run's cap of rewarded videos (the remote configuration's) comes first.
    if (AdsManager* ads = AdsManager::Instance(); ads && !ads->TakeRewarded()) {
        Events::RequestToast.Call("No Ad Video available right now, Try later.");
        if (onFailure) onFailure();
        return;
    }
    reward_ = std::move(onReward);
    failure_ = std::move(onFailure);
    if (info) info->text = "Watch a small video to earn " + PlainText(offer);
    played_ = 0;
    playing_ = true;
    if (progress) progress->fillAmount = 0;
    network_->Load(services::AdKind::kRewarded, {});
    AnimateShow();
}

void RewardedAdStandIn::Update() {
    if (!playing_) return;
    played_ += static_cast<float>(engine().time().unscaledDeltaTime);
    if (progress) progress->fillAmount = std::clamp(played_ / playSeconds, 0.0f, 1.0f);
    if (played_ < playSeconds) return;
    playing_ = false;
    auto life = LifeToken();
    network_->Show(services::AdKind::kRewarded, [this, life](engine::Status status, bool rewarded) {
        if (!life.expired()) Finish(status.ok() && rewarded);
    });
}

void RewardedAdStandIn::Close() {
    if (reward_ || failure_) Finish(false);
}

void RewardedAdStandIn::Finish(bool rewarded) {
    playing_ = false;
    Action run = rewarded ? std::move(reward_) : std::move(failure_);
    reward_ = nullptr;
    failure_ = nullptr;
    AnimateHide();
    if (run) run();
}

RewardedAdStandIn* BuildRewardedAdStandIn(Node* canvas, services::AdNetwork* network) {
    const Theme& theme = Theme::Current();
    const Vec2 size{860, 720};
    PopupLayout layout = BuildPopupLayout(canvas, "RewardedAd", size);
    auto* popup = layout.root->AddComponent<RewardedAdStandIn>(network);
    popup->target = layout.frame;
    popup->m_AudioClipOut = art::kPopupOpenSound;
    popup->m_AudioClipIn = art::kPopupCloseSound;
    layout.title->text = "STAND-IN AD";
    layout.message->text = "No ad network in this build: this panel stands in for a video ad.";
    layout.message->fontSize = 36;
    layout.message->node()->SetRect({0, 150}, {size.x - 160, 150});
    popup->info = AddLabel(layout.frame, "Info", "", 42, theme.Color("textDark"), FontRole::Bold, {0, 10}, {size.x - 140, 110});
    auto* track = AddImage(layout.frame, "Track", art::kLoadingBarBg, {0, -110}, {640, 56});
    SetBorder(track, 32, 32, 0, 0);
    auto* bar = AddImage(track->node(), "Fill", art::kLoadingBarFill, {0, 0}, {640, 56});
    SetBorder(bar, 32, 32, 0, 0);
    bar->fillMethod = engine::FillMethod::Horizontal;
    bar->fillAmount = 0;
    popup->progress = bar;
    auto* close = AddButton(layout.frame, "Close", "CLOSE", ButtonStyle::Danger, {0, -250}, {360, 120});
    close->AddListener([popup] { popup->Close(); });
    layout.root->SetActive(false);
    return popup;
}

}  // namespace ludo
