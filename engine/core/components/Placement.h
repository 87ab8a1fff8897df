#pragma once

#include "engine/core/DrawList.h"
#include "engine/core/Node.h"

namespace engine {

// A draw command of `kind` covering the node's rectangle as it stands on the screen.
inline DrawCommand Placed(const Node* node, DrawCommand::Kind kind) {
    DrawCommand cmd;
    cmd.kind = kind;
    Affine m = node->LocalToWorld();
    Vec2 s = node->Size();
    cmd.center = node->WorldCenter();
    cmd.size = {s.x * m.ScaleX(), s.y * m.ScaleY()};
    cmd.rotation = m.RotationDegrees();
    return cmd;
}

}  // namespace engine
