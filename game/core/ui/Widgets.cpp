#include "game/core/ui/Widgets.h"

namespace ludo {

engine::Image* AddImage(engine::Node* parent, std::string name, std::string sprite, engine::Vec2 position,
                        engine::Vec2 size, engine::Color tint) {
    engine::Node* n = parent->AddChild(std::move(name))->SetRect(position, size);
    auto* img = n->AddComponent<engine::Image>(std::move(sprite), tint);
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

engine::Button* AddButton(engine::Node* parent, std::string name, std::string label, ButtonStyle style,
                          engine::Vec2 position, engine::Vec2 size) {
    const char* sprite = style == ButtonStyle::Primary     ? art::kButtonPrimary
                         : style == ButtonStyle::Secondary ? art::kButtonSecondary
                         : style == ButtonStyle::Danger    ? art::kButtonDanger
                                                           : art::kButtonRound;
    engine::Node* n = parent->AddChild(std::move(name))->SetRect(position, size);
    n->AddComponent<engine::Image>(sprite);
    auto* button = n->AddComponent<engine::Button>();
    button->clickSound = art::kClickSound;
    if (!label.empty()) {
        // Drawn a little above centre: the art has a lip at the bottom.
        auto* t = AddLabel(n, "Label", std::move(label), size.y * 0.36f, Theme::Current().Color("textLight"),
                           FontRole::Display, {0, size.y * 0.04f}, {size.x - 24, size.y});
        t->wrap = false;
    }
    return button;
}

PopupLayout BuildPopupLayout(engine::Node* parent, std::string name, engine::Vec2 frameSize) {
    const Theme& theme = Theme::Current();
    PopupLayout p;
    p.root = parent->AddChild(std::move(name))->Stretch();
    auto* dim = p.root->AddComponent<engine::Image>();
    dim->color = theme.Color("shadow").WithAlpha(0.72f);  // blocks taps to what lies below
    p.frame = p.root->AddChild("Frame")->SetRect({0, 0}, frameSize);
    p.frame->AddComponent<engine::Image>(art::kPopupFrame)->border[0] = 0;
    engine::Node* header = AddImage(p.frame, "Header", art::kPopupHeader, {0, frameSize.y / 2 - 20},
                                    {frameSize.x * 0.86f, frameSize.x * 0.86f * 0.2f})->node();
    p.title = AddLabel(header, "Title", "", 58, theme.Color("textLight"), FontRole::Display, {0, 6},
                       {frameSize.x * 0.8f, 120});
    p.title->wrap = false;
    p.message = AddLabel(p.frame, "Message", "", 46, theme.Color("textDark"), FontRole::Text, {0, 60},
                         {frameSize.x - 140, frameSize.y * 0.42f});
    return p;
}

}  // namespace ludo
