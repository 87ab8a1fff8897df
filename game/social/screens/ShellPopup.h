#pragma once

// Builders the shell's popups share: the standard popup with its component, and a scrolling list.

#include <string>
#include <utility>

#include "engine/core/Components.h"
#include "game/core/ui/Theme.h"
#include "game/core/ui/Widgets.h"

namespace ludo {

// The standard popup "name" with its flying frame, open and close sounds and title, the message
// line hidden; the component T is made from args.
template <typename T, typename... Args>
std::pair<T*, PopupLayout> ShellPopup(engine::Node* canvas, const char* name, engine::Vec2 frameSize,
                                      const char* title, Args&&... args) {
    PopupLayout layout = BuildPopupLayout(canvas, name, frameSize);
    T* popup = layout.root->AddComponent<T>(std::forward<Args>(args)...);
    popup->target = layout.frame;
    popup->m_AudioClipOut = art::kPopupOpenSound;
    popup->m_AudioClipIn = art::kPopupCloseSound;
    layout.title->text = title;
    layout.message->node()->SetActive(false);
    return {popup, layout};
}

// A vertical scroll list "name" at rect, its content stacked from the top.
inline engine::ScrollList* VerticalList(engine::Node* parent, const char* name, engine::Vec2 at, engine::Vec2 size,
                                        float spacing, float padding) {
    engine::Node* n = parent->AddChild(name)->SetRect(at, size);
    n->AddComponent<engine::Image>()->color = engine::Color{1, 1, 1, 0};  // takes the drags
    auto* list = n->AddComponent<engine::ScrollList>();
    list->spacing = spacing;
    list->padding = padding;
    list->content = n->AddChild("Content");
    list->content->anchorMin = {0, 1};
    list->content->anchorMax = {1, 1};
    list->content->pivot = {0.5f, 1};
    list->content->sizeDelta = {0, 0};
    return list;
}

}  // namespace ludo
