/*
 * Subscribes the screens below its node on waking and unsubscribes the surviving ones when
 * destroyed.
 */
#include "game/core/ui/CanvasManager.h"

namespace ludo {

void CanvasManager::Awake() {
    canvasElements = node()->GetComponentsInChildren<CanvasElement>(true);
    for (CanvasElement* e : canvasElements) {
        // Kept index for index with canvasElements; an expired token marks a pointer that must not
        // be followed.
        lives_.push_back(e->LifeToken());
        e->Activate();
        e->Subscribe();
        e->Deactivate();
    }
}

void CanvasManager::OnDestroy() {
    for (std::size_t i = 0; i < canvasElements.size(); ++i)
        if (!lives_[i].expired()) canvasElements[i]->Unsubscribe();
    canvasElements.clear();
    lives_.clear();
}

}  // namespace ludo
