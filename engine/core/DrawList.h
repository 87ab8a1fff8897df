#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class TextAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };
enum class FillMethod { None, Horizontal, Vertical, Radial360 };

// One thing to draw, in reference-canvas units (origin bottom-left, y up). The painter turns the
// list into pixels; the list itself knows nothing of SDL, so layout can be tested and measured alone.
struct DrawCommand {
    enum class Kind { Sprite, Rect, Text, PushClip, PopClip };
    Kind kind = Kind::Rect;
    Vec2 center;         // centre of the drawn rectangle
    Vec2 size;           // width and height after every scale of the parents
    float rotation = 0;  // degrees, counter-clockwise
    Color color;
    std::string sprite;  // asset path relative to the assets folder
    float border[4] = {0, 0, 0, 0};  // nine-slice borders in canvas units: left, right, top, bottom
    FillMethod fill = FillMethod::None;
    float fillAmount = 1;
    bool fillClockwise = true;
    // Text
    std::string text;
    std::string font;  // font file path
    float fontSize = 0;
    TextAlign align = TextAlign::Center;
    VerticalAlign valign = VerticalAlign::Middle;
    bool wrap = false;
    bool fitWidth = false;  // shrink, then cut, to stay within size.x (one line)
};

struct DrawList {
    std::vector<DrawCommand> commands;
    void Clear() { commands.clear(); }
};

}  // namespace engine
