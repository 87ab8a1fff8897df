#include "game/core/config/StaticDataController.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include "game/core/config/Config.h"

namespace ludo {

void StaticDataController::Destroy() {
    if (instance_) instance_->node()->Destroy();
}

void StaticDataController::Awake() {
    if (instance_ && instance_ != this) {
        StaticDataController* old = instance_;
        instance_ = nullptr;
        old->node()->Destroy();
    }
    instance_ = this;
    engine().DontDestroyOnLoad(node());
    LoadConfig();
}

void StaticDataController::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

void StaticDataController::LoadConfig() {
    auto config = Config::Load(dataDir_);
    if (config.ok()) {
        mConfig = std::make_shared<const Config>(std::move(*config));
        return;
    }
    loadError_ = config.status().ToString();
    engine::Log::Error("Cannot read the game configuration from " + dataDir_.string() + ": " + loadError_);
}

}  // namespace ludo
