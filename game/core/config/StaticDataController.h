#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Node.h"

namespace ludo {

class Config;

// The persistent holder of the game constants. A freshly built start-up scene replaces an older
// holder with its own, so a restart reads the configuration again.
class StaticDataController : public engine::Component {
public:
    static StaticDataController* Instance() { return instance_; }
    static void Destroy();

    explicit StaticDataController(std::filesystem::path dataDir = "assets/data") : dataDir_(std::move(dataDir)) {}

    // The configuration; nullptr when it could not be read (the error is logged and kept, and the
    // start-up scene still shows, so the player sees the app rather than a crash).
    std::shared_ptr<const Config> mConfig;
    const std::string& loadError() const { return loadError_; }

    void Awake() override;
    void OnDestroy() override;

private:
    void LoadConfig();
    static inline StaticDataController* instance_ = nullptr;
    std::filesystem::path dataDir_;
    std::string loadError_;
};

}  // namespace ludo
