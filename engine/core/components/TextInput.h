#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Node.h"
#include "engine/core/components/Text.h"

namespace engine {

enum class ContentType { Standard, Email, Password, Nickname, RoomCode, Number };

// A one-line text field. Typing filters what the content type allows; a password shows dots.
class TextInput : public Component {
public:
    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;  // in characters; 0: none (a room code defaults to 8)
    bool interactable = true;
    Text* textComponent = nullptr;         // shows the text
    Text* placeholderComponent = nullptr;  // shown while empty
    std::function<void(const std::string&)> onValueChanged;
    std::function<void(const std::string&)> onEndEdit;

    const std::string& text() const { return text_; }
    void SetText(std::string_view text);  // filtered like typing
    bool focused() const { return focused_; }
    static bool Accepts(ContentType type, char32_t c);

    void Start() override { Refresh(); }
    void LateUpdate() override { Refresh(); }
    bool RaycastTarget() const override { return true; }
    bool HandlesPointer() const override { return true; }
    void OnPointerClick(const PointerEvent&) override;
    void OnTextInput(std::string_view text) override;
    void OnKeyDown(Key key) override;
    void OnFocusChanged(bool focused) override;

private:
    int Limit() const;
    void Refresh();
    std::string text_;
    bool focused_ = false;
};

}  // namespace engine
