#pragma once

#include "engine/core/Node.h"

namespace engine {

// Fades a node and everything below it.
class CanvasGroup : public Component {
public:
    float alpha = 1;
};

}  // namespace engine
