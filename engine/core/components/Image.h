#pragma once

#include <string>

#include "engine/core/DrawList.h"
#include "engine/core/Node.h"

namespace engine {

// A picture (SVG or PNG under the assets folder), or a plain rectangle when `sprite` is empty.
// With `border` set, the picture is drawn nine-sliced so corners keep their shape at any size.
class Image : public Component {
public:
    Image() = default;
    explicit Image(std::string spritePath, Color tint = {})
        : sprite(std::move(spritePath)), color(tint) {}
    std::string sprite;
    Color color;
    bool raycastTarget = true;
    float border[4] = {0, 0, 0, 0};  // left, right, top, bottom, in canvas units
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1;
    bool fillClockwise = true;

    void Draw(DrawList& list) const override;
    bool RaycastTarget() const override { return raycastTarget; }
};

}  // namespace engine
