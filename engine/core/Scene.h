#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;

// Progress of a background scene load. The load holds at 0.9 until activation is allowed;
// the new scene then replaces the old one at the end of a frame and the load is done.
struct AsyncLoad {
    float progress = 0;
    bool allowSceneActivation = true;
    bool isDone = false;
};

// A scene built in code: its builder creates the scene's roots. `preload` lists the pictures
// to warm up while the load runs, so that the loading bar has real progress to show.
struct SceneDefinition {
    int index = -1;
    std::string name;
    std::function<void(Engine&)> build;
    std::vector<std::string> preload;
};

class SceneManager {
public:
    explicit SceneManager(Engine& engine) : engine_(engine) {}

    void Register(SceneDefinition scene);
    void Clear() { scenes_.clear(); }
    bool Has(int index) const { return Lookup(index) != nullptr; }

    // Replaces the scene at the end of the current frame; false when there is no such scene.
    bool LoadScene(int index);
    bool LoadScene(std::string_view name);
    // Starts a load spread over frames; nullptr when there is no such scene.
    std::shared_ptr<AsyncLoad> LoadSceneAsync(int index);
    std::shared_ptr<AsyncLoad> LoadSceneAsync(std::string_view name);

    int activeIndex() const { return activeIndex_; }
    const std::string& activeName() const { return activeName_; }

    // Frame loop hooks.
    void Tick();
    void ActivatePending();
    // Hook that warms a picture up (the painter's cache); nothing by default.
    std::function<void(const std::string&)> warmUp;

private:
    const SceneDefinition* Lookup(int index) const;
    const SceneDefinition* Lookup(std::string_view name) const;
    std::shared_ptr<AsyncLoad> Begin(const SceneDefinition* scene);
    void Activate(const SceneDefinition& scene);

    struct Pending {
        const SceneDefinition* scene = nullptr;
        std::shared_ptr<AsyncLoad> load;
        std::size_t warmed = 0;
    };
    Engine& engine_;
    std::vector<SceneDefinition> scenes_;
    std::optional<Pending> pending_;
    int activeIndex_ = -1;
    std::string activeName_;
};

}  // namespace engine
