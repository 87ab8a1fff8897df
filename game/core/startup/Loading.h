#pragma once

#include "engine/core/Components.h"
#include "game/core/ui/CanvasElement.h"

namespace ludo {

// The loading screen that every scene change goes through (RequestLoading with a scene index).
class Loading : public CanvasElement {
public:
    engine::Image* progressFill = nullptr;
    engine::Text* progressText = nullptr;

    void Subscribe() override;
    void Unsubscribe() override;
    void OnRequestLoading(int sceneIndex);

private:
    engine::Task LoadRoutine(int sceneIndex);
    void ShowProgress(float p);
};

}  // namespace ludo
