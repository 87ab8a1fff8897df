#include "engine/core/components/Image.h"

#include "engine/core/Engine.h"
#include "engine/core/components/Placement.h"

namespace engine {

void Image::Draw(DrawList& list) const {
    DrawCommand cmd =
        Placed(node(), sprite.empty() ? DrawCommand::Kind::Rect : DrawCommand::Kind::Sprite);
    if (color.a <= 0) return;
    cmd.sprite = sprite;
    cmd.color = color;
    std::copy(std::begin(border), std::end(border), std::begin(cmd.border));
    Affine m = node()->LocalToWorld();
    cmd.border[0] *= m.ScaleX();
    cmd.border[1] *= m.ScaleX();
    cmd.border[2] *= m.ScaleY();
    cmd.border[3] *= m.ScaleY();
    cmd.fill = fillMethod;
    cmd.fillAmount = std::clamp(fillAmount, 0.0f, 1.0f);
    cmd.fillClockwise = fillClockwise;
    if (fillMethod != FillMethod::None && cmd.fillAmount <= 0) return;
    list.commands.push_back(std::move(cmd));
}

}  // namespace engine
