#pragma once

#include <memory>
#include <vector>

#include "game/core/ui/CanvasElement.h"

namespace ludo {

// Owns the screens below it. Add it after the screens are built: when created it subscribes every
// screen (inactive ones included) and leaves it hidden; when destroyed it unsubscribes them.
class CanvasManager : public engine::Component {
public:
    std::vector<CanvasElement*> canvasElements;

    void Awake() override;
    void OnDestroy() override;

private:
    std::vector<std::weak_ptr<void>> lives_;
};

}  // namespace ludo
