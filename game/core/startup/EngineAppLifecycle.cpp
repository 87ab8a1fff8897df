#include "game/core/startup/EngineAppLifecycle.h"

#include "game/core/config/StaticDataController.h"
#include "game/core/ui/ApplicationManager.h"
#include "game/core/ui/Events.h"

namespace ludo {

void EngineAppLifecycle::DestroyPersistentObjects() {
    ApplicationManager::Destroy();
    StaticDataController::Destroy();
    for (auto& destroy : extra_)
        if (destroy) destroy();
}

void EngineAppLifecycle::RequestLoading(int sceneIndex) { Events::RequestLoading.Call(sceneIndex); }

}  // namespace ludo
