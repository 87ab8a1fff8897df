/*
 * Switches between registered scenes in two stages, holding at most one pending load. A load call
 * only records the request; Tick then warms its pictures and raises the progress, and
 * ActivatePending swaps the scenes once that reaches 0.9 and the caller allows it. Even an
 * immediate load needs a Tick before ActivatePending will accept it.
 */
#include "engine/core/Scene.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

void SceneManager::Register(SceneDefinition scene) {
    for (auto& s : scenes_)
        if (s.index == scene.index && scene.index >= 0) {
            // Only non-negative indices are unique; scenes with a negative index are appended and
            // reachable by name.
            s = std::move(scene);
            return;
        }
    scenes_.push_back(std::move(scene));
}

// The result points into scenes_, so it holds only until that list grows or is cleared.
const SceneDefinition* SceneManager::Lookup(int index) const {
    for (auto& s : scenes_)
        if (s.index == index) return &s;
    return nullptr;
}

const SceneDefinition* SceneManager::Lookup(std::string_view name) const {
    for (auto& s : scenes_)
        if (s.name == name) return &s;
    return nullptr;
}

std::shared_ptr<AsyncLoad> SceneManager::Begin(const SceneDefinition* scene) {
    if (!scene) return nullptr;
    // Replaces any load still pending, whose AsyncLoad then never becomes done.
    pending_ = Pending{scene, std::make_shared<AsyncLoad>(), 0};
    return pending_->load;
}

bool SceneManager::LoadScene(int index) {
    auto load = Begin(Lookup(index));
    if (!load) Log::Error("Scene " + std::to_string(index) + " is not in the build");
    // Marks every picture as warmed, so a direct load skips the one-per-frame warm-up.
    if (load) pending_->warmed = pending_->scene->preload.size();
    return load != nullptr;
}

bool SceneManager::LoadScene(std::string_view name) {
    auto load = Begin(Lookup(name));
    if (!load) Log::Error("Scene '" + std::string(name) + "' is not in the build");
    if (load) pending_->warmed = pending_->scene->preload.size();
    return load != nullptr;
}

std::shared_ptr<AsyncLoad> SceneManager::LoadSceneAsync(int index) {
    auto load = Begin(Lookup(index));
    if (!load) Log::Error("Scene " + std::to_string(index) + " is not in the build");
    return load;
}

std::shared_ptr<AsyncLoad> SceneManager::LoadSceneAsync(std::string_view name) {
    auto load = Begin(Lookup(name));
    if (!load) Log::Error("Scene '" + std::string(name) + "' is not in the build");
    return load;
}

void SceneManager::Tick() {
    if (!pending_) return;
    auto& p = *pending_;
    const auto& preload = p.scene->preload;
    // One picture per frame keeps the loading screen animating while the cache fills.
    if (p.warmed < preload.size()) {
        if (warmUp) warmUp(preload[p.warmed]);
        // Advances even without a hook, so loading cannot stall. With four pictures the second
        // tick gives 0.9 * 2 / 4 = 0.45.
        ++p.warmed;
    }
    // Exactly 0.9 once everything is warm: callers compare with 0.9 to allow activation.
    p.load->progress = p.warmed >= preload.size()
                           ? 0.9f
                           : 0.9f * static_cast<float>(p.warmed) / static_cast<float>(preload.size());
}

void SceneManager::ActivatePending() {
    if (!pending_) return;
    auto& p = *pending_;
    if (p.warmed < p.scene->preload.size() || p.load->progress < 0.9f || !p.load->allowSceneActivation) return;
    Pending done = std::move(*pending_);
    // Cleared before activation, so a builder or listener can request another scene without that
    // request being wiped.
    pending_.reset();
    Activate(*done.scene);
    done.load->progress = 1;
    done.load->isDone = true;
}

void SceneManager::Activate(const SceneDefinition& scene) {
    engine_.DestroySceneRoots();
    // Set before the builder runs, so it and the onSceneLoaded listeners already see the new scene
    // as active.
    activeIndex_ = scene.index;
    activeName_ = scene.name;
    if (scene.build) scene.build(engine_);
    engine_.onSceneLoaded.Emit();
}

}  // namespace engine
