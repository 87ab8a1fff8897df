/*
 * Covers a scene change with a progress screen. RequestLoading starts a coroutine that polls the
 * asynchronous load once a frame and holds the new scene back until it is nearly loaded.
 */
#include "game/core/startup/Loading.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/core/startup/StartupHooks.h"
#include "game/core/ui/Events.h"

namespace ludo {

void Loading::Subscribe() { Events::RequestLoading += Event<int>::Bind(this, &Loading::OnRequestLoading); }
void Loading::Unsubscribe() { Events::RequestLoading -= Event<int>::Bind(this, &Loading::OnRequestLoading); }

void Loading::OnRequestLoading(int sceneIndex) {
    Show();
    ShowProgress(0);
    StartCoroutine(LoadRoutine(sceneIndex));
}

void Loading::ShowProgress(float p) {
    if (progressFill) progressFill->fillAmount = p;
    if (progressText) progressText->text = std::to_string(static_cast<int>(std::lround(p * 100))) + "%";
}

engine::Task Loading::LoadRoutine(int sceneIndex) {
    co_await engine::WaitSeconds(0.1);
    auto& hooks = StartupHooks::Get();
    // Runs only when the load starts from scene 0, and before the new scene is requested.
    if (engine().scenes().activeIndex() == 0 && hooks.initAds) hooks.initAds();
    auto load = engine().scenes().LoadSceneAsync(sceneIndex);
    if (!load) {
        // An unknown scene would leave the player behind a loading screen forever.
        engine::Log::Error("Loading scene " + std::to_string(sceneIndex) + " failed: it is not in the build");
        InstantHide();
        co_return;
    }
    load->allowSceneActivation = false;
    while (!load->isDone) {
        // Activation is allowed at 0.9, so that value counts as full: a progress of 0.45 shows
        // 50%, and 0.9 shows 100%.
        ShowProgress(load->progress / 0.9f);
        if (load->progress >= 0.9f) load->allowSceneActivation = true;
        co_await engine::NextFrame();
    }
}

}  // namespace ludo
