#include "game/economy/screens/EconomyArt.h"

#include <algorithm>

namespace ludo::economy_art {

engine::Text* Line(engine::Node* parent, std::string name, std::string text, float size, engine::Color color,
                   FontRole role, engine::Vec2 position, engine::Vec2 box) {
    auto* t = AddLabel(parent, std::move(name), std::move(text), size, color, role, position, box);
    t->wrap = false;
    t->fitWidth = true;
    return t;
}

engine::Image* Panel(engine::Node* parent, std::string name, engine::Vec2 position, engine::Vec2 size,
                     engine::Color tint) {
    auto* image = AddImage(parent, std::move(name), art::kPanel, position, size, tint);
    const float inset = std::min(48.0f, std::min(size.x, size.y) / 2.2f);
    SetBorder(image, inset, inset, inset, inset);
    return image;
}

engine::Node* Bar(engine::Node* parent, std::string name, engine::Vec2 position, engine::Vec2 size, float progress) {
    auto* track = AddImage(parent, std::move(name), "art/ui/slider_track.svg", position, size);
    SetBorder(track, size.y / 2, size.y / 2, 0, 0);
    engine::Node* holder = track->node()->AddChild("FillArea")->Stretch();
    auto* fill = AddImage(holder, "Fill", "art/ui/slider_fill.svg", {0, 0}, size);
    SetBorder(fill, size.y / 2, size.y / 2, 0, 0);
    fill->node()->pivot = {0, 0.5f};
    fill->node()->anchorMin = {0, 0.5f};
    fill->node()->anchorMax = {0, 0.5f};
    fill->node()->anchoredPosition = {0, 0};
    SetBar(fill->node(), progress);
    return fill->node();
}

void SetBar(engine::Node* fill, float progress) {
    const engine::Node* track = fill->parent()->parent();
    const float width = track->sizeDelta.x;
    const float height = track->sizeDelta.y;
    progress = std::clamp(progress, 0.0f, 1.0f);
    // The fill keeps at least its rounded ends; nothing at all for no progress.
    fill->SetActive(progress > 0);
    fill->sizeDelta = {std::max(height, width * progress), height};
}

engine::Button* CloseButton(engine::Node* frame, engine::Vec2 frameSize) {
    engine::Node* close =
        AddImage(frame, "Close", art::kIconClose, {frameSize.x / 2 - 30, frameSize.y / 2 - 30}, {120, 120})->node();
    close->GetComponent<engine::Image>()->raycastTarget = true;
    auto* button = close->AddComponent<engine::Button>();
    button->clickSound = art::kClickSound;
    return button;
}

std::string Art(const std::string& pictureName) { return "art/" + pictureName + ".svg"; }

}  // namespace ludo::economy_art
