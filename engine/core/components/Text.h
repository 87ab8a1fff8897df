#pragma once

#include <string>

#include "engine/core/DrawList.h"
#include "engine/core/Node.h"

namespace engine {

class Text : public Component {
public:
    Text() = default;
    explicit Text(std::string value, float size = 40, Color c = {})
        : text(std::move(value)), fontSize(size), color(c) {}
    std::string text;
    std::string font;  // font file; empty: the engine's default font
    float fontSize = 40;
    Color color;
    TextAlign align = TextAlign::Center;
    VerticalAlign valign = VerticalAlign::Middle;
    bool wrap = true;
    // One line that keeps to its box: a text too wide is drawn smaller (down to 85 %), then cut
    // with an ellipsis.
    bool fitWidth = false;
    bool raycastTarget = false;

    void Draw(DrawList& list) const override;
    bool RaycastTarget() const override { return raycastTarget; }
};

}  // namespace engine
