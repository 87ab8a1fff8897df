#include "services/ads/StandInAdNetwork.h"

namespace ludo::services {

void StandInAdNetwork::Initialise(Done done) {
    initialised_ = true;
    if (done) done(engine::Status::Ok());
}

void StandInAdNetwork::Load(AdKind kind, Done done) {
    if (!initialised_) {
        if (done) done(engine::Status::Unavailable("the ad network is not initialised"));
        return;
    }
    if (failLoads) {
        if (done) done(engine::Status::Unavailable("no ad filled the request"));
        return;
    }
    loaded_[static_cast<std::size_t>(kind)] = true;
    if (done) done(engine::Status::Ok());
}

bool StandInAdNetwork::IsLoaded(AdKind kind) const { return loaded_[static_cast<std::size_t>(kind)]; }

void StandInAdNetwork::Show(AdKind kind, std::function<void(engine::Status, bool rewarded)> done) {
    const auto k = static_cast<std::size_t>(kind);
    if (!loaded_[k]) {
        if (done) done(engine::Status::Unavailable("no ad is loaded"), false);
        return;
    }
    loaded_[k] = false;  // an ad shows once
    ++shown_[k];
    if (done) done(engine::Status::Ok(), kind == AdKind::kRewarded);
}

void StandInAdNetwork::ShowBanner(int slot, const AdRect&, Done done) {
    if (!initialised_ || failLoads) {
        if (done) done(engine::Status::Unavailable("no banner filled the request"));
        return;
    }
    banners_[static_cast<std::size_t>(slot & 1)] = true;
    ++shown_[static_cast<std::size_t>(AdKind::kBanner)];
    if (done) done(engine::Status::Ok());
}

void StandInAdNetwork::HideBanner(int slot) { banners_[static_cast<std::size_t>(slot & 1)] = false; }

}  // namespace ludo::services
