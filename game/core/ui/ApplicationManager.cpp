/*
 * Turns the engine's scene, focus and pause signals into shared events and lets the tweens follow
 * them. Focus and pause changes both end in OnApplicationPause, which sets the time scale before
 * it raises the event. TweenControl listens to those events for one engine at a time.
 */
#include "game/core/ui/ApplicationManager.h"

#include "game/core/ui/Events.h"

namespace ludo {
namespace {
// Only the address matters: together with the key text it identifies the tween subscriptions for
// removal.
int gPauseKey = 0;
}  // namespace

void ApplicationManager::Destroy() {
    if (instance_) instance_->node()->Destroy();
}

void ApplicationManager::Awake() {
    engine().DontDestroyOnLoad(node());
    engine().onSceneLoaded.Connect(this, [] { Events::SceneLoaded.Call(); });
    engine().onFocusChanged.Connect(this, [this](bool focused) { OnApplicationFocus(focused); });
    engine().onPauseChanged.Connect(this, [this](bool paused) { OnApplicationPause(paused); });
    instance_ = this;
    TweenControl::Ensure(engine());
}

// The focus and pause handlers capture this, so they must not stay connected once the component is
// gone.
void ApplicationManager::OnDestroy() {
    engine().onSceneLoaded.Disconnect(this);
    engine().onFocusChanged.Disconnect(this);
    engine().onPauseChanged.Disconnect(this);
    if (instance_ == this) instance_ = nullptr;
}

// Lost focus counts as a pause; if the engine signals both, ApplicationPaused is raised twice.
void ApplicationManager::OnApplicationFocus(bool focused) { OnApplicationPause(!focused); }

void ApplicationManager::OnApplicationPause(bool paused) {
    if (paused) {
        if (isNeedToChangeTimeScale) engine().SetTimeScale(kPausedTimeScale);
        Events::ApplicationPaused.Call();
    } else {
        if (isNeedToChangeTimeScale) engine().SetTimeScale(1.0f);
        Events::ApplicationResumed.Call();
    }
}

void TweenControl::Ensure(engine::Engine& engine) {
    // Subscribing again for the same engine would log a duplicate and add the callbacks a second
    // time.
    if (engine_ == &engine) return;
    Reset();
    engine_ = &engine;
    Events::ApplicationPaused += Event<>::Of(&gPauseKey, "PauseAll", [] {
        if (engine_) engine_->tweens().PauseAll();
    });
    Events::ApplicationResumed += Event<>::Of(&gPauseKey, "PlayAll", [] {
        if (engine_) engine_->tweens().PlayAll();
    });
}

void TweenControl::Reset() {
    // Callbacks are matched by owner and key alone, so an empty function is enough to remove them.
    Events::ApplicationPaused -= Event<>::Of(&gPauseKey, "PauseAll", {});
    Events::ApplicationResumed -= Event<>::Of(&gPauseKey, "PlayAll", {});
    engine_ = nullptr;
}

}  // namespace ludo
