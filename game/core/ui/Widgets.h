#pragma once

#include <string>

#include "engine/core/Components.h"
#include "game/core/ui/Theme.h"

namespace ludo {

// Builders for the pieces every screen uses, in the game's look.
enum class FontRole { Display, Text, Bold };
enum class ButtonStyle { Primary, Secondary, Danger, Round };

// Nine-slice insets in pixels of the picture file (see docs/look.md for each piece's values).
void SetBorder(engine::Image* image, float left, float right, float top, float bottom);
engine::Image* AddImage(engine::Node* parent, std::string name, std::string sprite, engine::Vec2 position,
                        engine::Vec2 size, engine::Color tint = {});
engine::Text* AddLabel(engine::Node* parent, std::string name, std::string text, float fontSize, engine::Color color,
                       FontRole role, engine::Vec2 position, engine::Vec2 box);
// Makes a button usable or not, and shows which: an unusable one is faded.
void SetUsable(engine::Button* button, bool usable);
// A button with its label as a child named "Label".
engine::Button* AddButton(engine::Node* parent, std::string name, std::string label, ButtonStyle style,
                          engine::Vec2 position, engine::Vec2 size);

// The standard popup: a full-screen dim layer that catches taps, and the flying frame with a
// header. `frame` is the part to animate.
struct PopupLayout {
    engine::Node* root = nullptr;
    engine::Node* frame = nullptr;
    engine::Text* title = nullptr;
    engine::Text* message = nullptr;
};
PopupLayout BuildPopupLayout(engine::Node* parent, std::string name, engine::Vec2 frameSize);

}  // namespace ludo
