#pragma once

#include <functional>
#include <vector>

#include "engine/core/Engine.h"
#include "game/core/state/AppLifecycle.h"

namespace ludo {

// The app's life cycle on the engine: the active scene, the persistent objects that a restart
// destroys, and scene changes through the loading screen. Subsystems that own further persistent
// objects (backend, ads, ...) add their destroy step with AddPersistent.
class EngineAppLifecycle final : public AppLifecycle {
public:
    explicit EngineAppLifecycle(engine::Engine& engine) : engine_(engine) {}

    int ActiveSceneBuildIndex() const override { return engine_.scenes().activeIndex(); }
    void DestroyPersistentObjects() override;
    void RequestLoading(int sceneIndex) override;

    // Runs in the order added, after the application object and the static data holder.
    void AddPersistent(std::function<void()> destroy) { extra_.push_back(std::move(destroy)); }

private:
    engine::Engine& engine_;
    std::vector<std::function<void()>> extra_;
};

}  // namespace ludo
