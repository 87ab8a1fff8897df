#include "engine/core/components/TextInput.h"

#include "engine/core/Engine.h"

namespace engine {

namespace {

// Decodes one UTF-8 sequence at text[i], advancing i; invalid bytes come back as U+FFFD.
char32_t NextCodepoint(std::string_view text, std::size_t& i) {
    auto b = static_cast<unsigned char>(text[i++]);
    if (b < 0x80) return b;
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    char32_t cp = b & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

int CountCodepoints(std::string_view s) {
    int n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

bool TextInput::Accepts(ContentType type, char32_t c) {
    if (c < 0x20 || c == 0x7F || c == 0xFFFD) return false;
    bool digit = c >= '0' && c <= '9';
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    switch (type) {
        case ContentType::Standard:
            return true;
        case ContentType::Password:
            return c != ' ';
        case ContentType::Email:
            return digit || letter || c == '@' || c == '.' || c == '_' || c == '-' || c == '+';
        case ContentType::Nickname:
            return digit || letter || c == '_' || c == '-' || c == ' ' || c >= 0x80;
        case ContentType::RoomCode:
        case ContentType::Number:
            return digit;
    }
    return false;
}

int TextInput::Limit() const {
    if (characterLimit > 0) return characterLimit;
    return contentType == ContentType::RoomCode ? 8 : 0;
}

void TextInput::SetText(std::string_view value) {
    std::string old = text_;
    text_.clear();
    OnTextInput(value);
    if (text_ == old) return;
}

void TextInput::OnTextInput(std::string_view typed) {
    if (!interactable) return;
    std::string before = text_;
    int count = CountCodepoints(text_);
    for (std::size_t i = 0; i < typed.size();) {
        char32_t cp = NextCodepoint(typed, i);
        if (!Accepts(contentType, cp)) continue;
        if (Limit() > 0 && count >= Limit()) break;
        AppendUtf8(text_, cp);
        ++count;
    }
    if (text_ != before && onValueChanged) onValueChanged(text_);
    Refresh();
}

void TextInput::OnKeyDown(Key key) {
    if (key == Key::Backspace && !text_.empty()) {
        std::size_t i = text_.size() - 1;
        while (i > 0 && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80) --i;
        text_.erase(i);
        if (onValueChanged) onValueChanged(text_);
        Refresh();
    } else if (key == Key::Enter || key == Key::Tab) {
        engine().SetFocusedInput(nullptr);
    }
}

void TextInput::OnPointerClick(const PointerEvent&) {
    if (interactable) engine().SetFocusedInput(this);
}

void TextInput::OnFocusChanged(bool focused) {
    bool was = focused_;
    focused_ = focused;
    if (was && !focused && onEndEdit) onEndEdit(text_);
    Refresh();
}

void TextInput::Refresh() {
    if (textComponent) {
        std::string shown;
        if (contentType == ContentType::Password) {
            for (int i = CountCodepoints(text_); i > 0; --i) shown += "\u2022";
        } else {
            shown = text_;
        }
        // The caret blinks twice a second while the field has the keyboard.
        if (focused_ && node() && std::fmod(engine().time().unscaledTime, 1.0) < 0.5) shown += "|";
        textComponent->text = shown;
    }
    if (placeholderComponent) placeholderComponent->node()->SetActive(text_.empty() && !focused_);
}

}  // namespace engine
