#include "game/core/ui/Widgets.h"

#include <algorithm>

namespace ludo {

// The order here is left, right, top, bottom, and the border array uses the same order.
void SetBorder(engine::Image* image, float left, float right, float top, float bottom) {
    image->border[0] = left;
    image->border[1] = right;
    image->border[2] = top;
    image->border[3] = bottom;
}

engine::Image* AddImage(engine::Node* parent, std::string name, std::string sprite, engine::Vec2 position,
                        engine::Vec2 size, engine::Color tint) {
    engine::Node* n = parent->AddChild(std::move(name))->SetRect(position, size);
    auto* img = n->AddComponent<engine::Image>(std::move(sprite), tint);
    // Decorative images must not catch taps meant for a control beneath them.
    img->raycastTarget = false;
    return img;
}

engine::Text* AddLabel(engine::Node* parent, std::string name, std::string text, float fontSize, engine::Color color,
                       FontRole role, engine::Vec2 position, engine::Vec2 box) {
    engine::Node* n = parent->AddChild(std::move(name))->SetRect(position, box);
    auto* t = n->AddComponent<engine::Text>(std::move(text), fontSize, color);
    const Theme& theme = Theme::Current();
    t->font = role == FontRole::Display ? theme.displayFont() : role == FontRole::Bold ? theme.boldFont() : theme.textFont();
    return t;
}

void SetUsable(engine::Button* button, bool usable) {
    if (!button) return;
    button->interactable = usable;
    if (auto* image = button->node()->GetComponent<engine::Image>()) image->color.a = usable ? 1.0f : 0.45f;
}

engine::Button* AddButton(engine::Node* parent, std::string name, std::string label, ButtonStyle style,
                          engine::Vec2 position, engine::Vec2 size) {
    const char* sprite = style == ButtonStyle::Primary     ? art::kButtonPrimary
                         : style == ButtonStyle::Secondary ? art::kButtonSecondary
                         : style == ButtonStyle::Danger    ? art::kButtonDanger
                                                           : art::kButtonRound;
    engine::Node* n = parent->AddChild(std::move(name))->SetRect(position, size);
    auto* image = n->AddComponent<engine::Image>(sprite);
    // The bottom border is larger than the top one, 52 against 44, to keep the lip of the button
    // out of the stretched middle. The round sprite gets no border.
    if (style != ButtonStyle::Round) SetBorder(image, 48, 48, 44, 52);
    auto* button = n->AddComponent<engine::Button>();
    button->clickSound = art::kClickSound;
    if (!label.empty()) {
        // Centred on the face above the lip, with a soft shadow for contrast on bright buttons.
        const Theme& theme = Theme::Current();
        // The text takes 38% of the height up to a cap of 50: a height of 100 gives 38, while 160
        // would give 60.8 and is held at 50.
        float fontSize = std::min(50.0f, size.y * 0.38f);
        // Added before the label so that it lies behind it, three units lower. It takes a copy of
        // the text, because the second call moves the string away.
        auto* shadow = AddLabel(n, "LabelShadow", label, fontSize, theme.Color("shadow").WithAlpha(0.4f),
                                FontRole::Display, {0, 2}, {size.x - 24, size.y});
        shadow->wrap = false;
        auto* t = AddLabel(n, "Label", std::move(label), fontSize, theme.Color("textLight"), FontRole::Display, {0, 5},
                           {size.x - 24, size.y});
        t->wrap = false;
    }
    return button;
}

// Returns pointers to the pieces a popup has to fill in. The title and message start out empty,
// and the root stretches over the whole parent so that its dimming image covers everything.
PopupLayout BuildPopupLayout(engine::Node* parent, std::string name, engine::Vec2 frameSize) {
    const Theme& theme = Theme::Current();
    PopupLayout p;
    p.root = parent->AddChild(std::move(name))->Stretch();
    auto* dim = p.root->AddComponent<engine::Image>();
    dim->color = theme.Color("shadow").WithAlpha(0.6f);  // also blocks taps to what lies below
    p.frame = p.root->AddChild("Frame")->SetRect({0, 0}, frameSize);
    SetBorder(p.frame->AddComponent<engine::Image>(art::kPopupFrame), 72, 72, 72, 72);
    // The ribbon overlaps the frame's top edge by half its height.
    float headerWidth = std::min(800.0f, frameSize.x - 60);
    // The ribbon stays 30 units inside the frame on both sides until it reaches 800: a frame 700
    // wide gives 640, one 900 wide gives 800 and not 840.
    auto* headerImage = AddImage(p.frame, "Header", art::kPopupHeader, {0, frameSize.y / 2}, {headerWidth, 160});
    // Zero top and bottom borders leave just the two ends of the ribbon fixed while its middle
    // stretches sideways.
    SetBorder(headerImage, 130, 130, 0, 0);
    engine::Node* header = headerImage->node();
    p.title = AddLabel(header, "Title", "", 56, theme.Color("textLight"), FontRole::Display, {0, 8},
                       {headerWidth - 200, 120});
    p.title->wrap = false;
    // The box scales with the frame: 900 by 700 gives a message area of 760 by 294, set 60 units
    // above the centre.
    p.message = AddLabel(p.frame, "Message", "", 46, theme.Color("textDark"), FontRole::Text, {0, 60},
                         {frameSize.x - 140, frameSize.y * 0.42f});
    return p;
}

}  // namespace ludo
