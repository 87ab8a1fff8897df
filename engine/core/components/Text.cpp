#include "engine/core/components/Text.h"

#include "engine/core/Engine.h"
#include "engine/core/components/Placement.h"

namespace engine {

void Text::Draw(DrawList& list) const {
    if (text.empty() || color.a <= 0) return;
    DrawCommand cmd = Placed(node(), DrawCommand::Kind::Text);
    cmd.text = text;
    cmd.font = font.empty() ? engine().options().defaultFont : font;
    cmd.fontSize = fontSize * node()->LocalToWorld().ScaleY();
    cmd.color = color;
    cmd.align = align;
    cmd.valign = valign;
    cmd.wrap = wrap;
    cmd.fitWidth = fitWidth && !wrap;
    list.commands.push_back(std::move(cmd));
}

}  // namespace engine
