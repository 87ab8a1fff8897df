#pragma once

#include <functional>

#include "services/Callback.h"

namespace ludo::services {

enum class AdKind { kAppOpen, kInterstitial, kRewarded, kBanner };

struct AdRect {
    float x = 0, y = 0, width = 0, height = 0;
};

// The ad network. Here a local stand-in, labelled as such on screen, that shows an ad which can
// be closed (and, for rewarded ads, earns its reward) after its time.
class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    virtual void Initialise(Done done) = 0;
    virtual void Load(AdKind kind, Done done) = 0;
    virtual bool IsLoaded(AdKind kind) const = 0;
    // Shows a loaded ad; done answers when it closes. `rewarded` is true when a rewarded ad
    // was watched to its end.
    virtual void Show(AdKind kind, std::function<void(engine::Status, bool rewarded)> done) = 0;
    // Banners occupy one of two slots in a rectangle of the screen until hidden.
    virtual void ShowBanner(int slot, const AdRect& where, Done done) = 0;
    virtual void HideBanner(int slot) = 0;
};

}  // namespace ludo::services
