#include "engine/core/Components.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"

namespace engine {
namespace {

// Fills in the geometry shared by images and text. The size is scaled here, so a 200 by 100 node
// at world scale 0.5 gives a 100 by 50 command.
DrawCommand Placed(const Node* node, DrawCommand::Kind kind) {
    DrawCommand cmd;
    cmd.kind = kind;
    Affine m = node->LocalToWorld();
    Vec2 s = node->Size();
    cmd.center = node->WorldCenter();
    cmd.size = {s.x * m.ScaleX(), s.y * m.ScaleY()};
    cmd.rotation = m.RotationDegrees();
    return cmd;
}

// Decodes one UTF-8 sequence at text[i], advancing i; invalid bytes come back as U+FFFD.
char32_t NextCodepoint(std::string_view text, std::size_t& i) {
    auto b = static_cast<unsigned char>(text[i++]);
    if (b < 0x80) return b;
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    // The mask keeps the payload bits of the lead byte: 5, 4 or 3 bits for 1, 2 or 3 extra bytes.
    // For C3 A9, the lead gives 3 and the next byte 0x29, which makes U+00E9.
    char32_t cp = b & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed, so the next call starts on it and a valid character
        // after a cut-off sequence survives.
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    return cp;
}

// The inverse of NextCodepoint, choosing one to four bytes by the size of the value. U+20AC
// becomes E2 82 AC.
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

// Counts the bytes that are not continuation bytes, so a two-byte letter counts once. This matches
// character limits to what the user sees as typed code points, not to storage size.
int CountCodepoints(std::string_view s) {
    int n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

void Image::Draw(DrawList& list) const {
    DrawCommand cmd = Placed(node(), sprite.empty() ? DrawCommand::Kind::Rect : DrawCommand::Kind::Sprite);
    if (color.a <= 0) return;
    cmd.sprite = sprite;
    cmd.color = color;
    std::copy(std::begin(border), std::end(border), std::begin(cmd.border));
    Affine m = node()->LocalToWorld();
    // Borders are in the node's own units, so left and right follow the horizontal scale, top and
    // bottom the vertical one.
    cmd.border[0] *= m.ScaleX();
    cmd.border[1] *= m.ScaleX();
    cmd.border[2] *= m.ScaleY();
    cmd.border[3] *= m.ScaleY();
    cmd.fill = fillMethod;
    cmd.fillAmount = std::clamp(fillAmount, 0.0f, 1.0f);
    cmd.fillClockwise = fillClockwise;
    // A filled image at zero draws nothing, while an unfilled one ignores the amount.
    if (fillMethod != FillMethod::None && cmd.fillAmount <= 0) return;
    list.commands.push_back(std::move(cmd));
}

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

void Button::OnPointerDown(const PointerEvent&) {
    // The pressed_ check keeps a second press from saving the shrunken scale as the rest scale;
    // with the default 0.94 the button would otherwise shrink to about 0.88 and stay too small
    // after release.
    if (!interactable || pressed_) return;
    pressed_ = true;
    restScale_ = node()->localScale;
    node()->localScale = restScale_ * pressedScale;
}

void Button::OnPointerUp(const PointerEvent&) {
    // Does not look at interactable, so a button switched off in mid-press still gets its scale
    // back.
    if (!pressed_) return;
    pressed_ = false;
    node()->localScale = restScale_;
}

// Restores the scale when the button is disabled while held, so it does not come back shrunken.
void Button::OnDisable() {
    if (pressed_) {
        pressed_ = false;
        node()->localScale = restScale_;
    }
}

void Button::OnPointerClick(const PointerEvent&) {
    if (!interactable) return;
    if (!clickSound.empty()) engine().audio().Play(clickSound, engine().uiVolume, false);
    // The token expires with the component. It is checked after each listener, before the loop
    // goes on, and the copied list stays valid even if a listener adds or clears listeners.
    auto life = LifeToken();
    auto listeners = onClick;  // a listener may destroy this button
    for (auto& fn : listeners) {
        if (fn) fn();
        if (life.expired()) return;
    }
}

// State and graphics are updated before the callback, so a listener that reads isOn() sees the new
// value. Setting the current value again does nothing.
void Toggle::SetIsOn(bool on, bool notify) {
    if (on == isOn_) return;
    isOn_ = on;
    Refresh();
    if (notify && onValueChanged) onValueChanged(on);
}

void Toggle::OnPointerClick(const PointerEvent&) {
    if (!interactable) return;
    if (!clickSound.empty()) engine().audio().Play(clickSound, engine().uiVolume, false);
    SetIsOn(!isOn_);
}

void Toggle::Refresh() {
    if (onGraphic) onGraphic->SetActive(isOn_);
    if (offGraphic) offGraphic->SetActive(!isOn_);
}

float Slider::normalizedValue() const {
    return maxValue > minValue ? (value_ - minValue) / (maxValue - minValue) : 0;
}

void Slider::SetValue(float v, bool notify) {
    // The bounds are put in order first because std::clamp requires the low bound not to exceed
    // the high one.
    v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    bool changed = v != value_;
    value_ = v;
    // Runs even when the value is unchanged, so the fill and handle also pick up a changed range.
    Refresh();
    if (changed && notify && onValueChanged) onValueChanged(v);
}

// Works in the node's local space, so position, scale and rotation are already undone. With width
// 200 and pivot 0.5 the left edge is at -100; a local x of 50 gives t = 0.75, or 7.5 on a range of
// 0 to 10.
void Slider::FromPointer(Vec2 p) {
    if (!interactable) return;
    Vec2 local = node()->LocalToWorld().Inverse().Apply(p);
    Vec2 s = node()->Size();
    float x0 = -node()->pivot.x * s.x;
    float t = s.x > 0 ? std::clamp((local.x - x0) / s.x, 0.0f, 1.0f) : 0;
    SetValue(minValue + t * (maxValue - minValue));
}

void Slider::Refresh() {
    float t = normalizedValue();
    if (fillRect) fillRect->anchorMax.x = t;
    if (handleRect) handleRect->anchorMin.x = handleRect->anchorMax.x = t;
}

bool TextInput::Accepts(ContentType type, char32_t c) {
    // Refuses control characters, including line breaks, and U+FFFD, which is how NextCodepoint
    // reports broken bytes.
    if (c < 0x20 || c == 0x7F || c == 0xFFFD) return false;
    bool digit = c >= '0' && c <= '9';
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    switch (type) {
        case ContentType::Standard: return true;
        case ContentType::Password: return c != ' ';
        case ContentType::Email: return digit || letter || c == '@' || c == '.' || c == '_' || c == '-' || c == '+';
        case ContentType::Nickname: return digit || letter || c == '_' || c == '-' || c == ' ' || c >= 0x80;
        case ContentType::RoomCode:
        case ContentType::Number: return digit;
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
        // Comes after the filter, so refused characters use up none of the limit: "12-34" in a
        // number field counts as four.
        if (Limit() > 0 && count >= Limit()) break;
        AppendUtf8(text_, cp);
        ++count;
    }
    if (text_ != before && onValueChanged) onValueChanged(text_);
    Refresh();
}

void TextInput::OnKeyDown(Key key) {
    if (key == Key::Backspace && !text_.empty()) {
        // Steps back over continuation bytes to the lead byte, so a whole character is removed and
        // text_ stays valid UTF-8.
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
    // Fires only on the change from focused to unfocused, so a repeated loss of focus reports
    // nothing.
    if (was && !focused && onEndEdit) onEndEdit(text_);
    Refresh();
}

// Rebuilds the shown text from text_, which itself never holds the dots or the caret. It also runs
// from LateUpdate, which keeps the caret blinking without any input.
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

// Content 1000 high in a list 600 high can scroll by 400; content that fits gives 0 and cannot
// move.
float ScrollList::MaxOffset() const {
    if (!content) return 0;
    return std::max(0.0f, content->Size().y - node()->Size().y);
}

void ScrollList::SetScrollOffset(float offset) {
    if (content) content->anchoredPosition.y = std::clamp(offset, 0.0f, MaxOffset());
}

// Must be called again after children are added, hidden or resized, since nothing here calls it.
// With the default spacing and padding, two children 100 high land at -16 and -132, and the
// content becomes 248 high.
void ScrollList::Layout() {
    if (!content) return;
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    float y = padding;
    for (auto& child : content->children()) {
        if (!child->activeSelf()) continue;
        float h = child->sizeDelta.y;
        child->anchorMin = {0.5f, 1};
        child->anchorMax = {0.5f, 1};
        child->pivot = {0.5f, 1};
        child->anchoredPosition = {0, -y};
        y += h + spacing;
    }
    content->sizeDelta = {0, y - spacing + padding};
    // Clamps the old offset to the new height, so a list that got shorter is not left scrolled
    // past its end.
    SetScrollOffset(scrollOffset());
}

void ScrollList::OnDrag(const PointerEvent& e) {
    if (!content) return;
    SetScrollOffset(scrollOffset() + e.delta.y);
    double dt = engine().time().unscaledDeltaTime;
    // Remembers the latest drag speed for Update to coast with; a frame of zero length keeps the
    // previous speed.
    if (dt > 0) velocity_ = static_cast<float>(e.delta.y / dt);
}

void ScrollList::Update() {
    if (dragging_ || !content || std::fabs(velocity_) < 1) return;
    float dt = static_cast<float>(engine().time().unscaledDeltaTime);
    SetScrollOffset(scrollOffset() + velocity_ * dt);
    // Raising the rate to the power dt makes the slowdown independent of frame rate: at 0.135, a
    // speed of 1000 falls to 135 after one second, however many frames that took.
    velocity_ *= std::pow(decelerationRate, dt);
    if (scrollOffset() <= 0 || scrollOffset() >= MaxOffset()) velocity_ = 0;
}

// Restarts the clip even if it is already playing and applies its first pose at once. An unknown
// name leaves the current clip running.
void Animator::Play(const std::string& name) {
    auto it = clips.find(name);
    if (it == clips.end()) return;
    current_ = name;
    time_ = 0;
    Sample(it->second, 0);
}

void Animator::Update() {
    if (current_.empty()) return;
    auto it = clips.find(current_);
    if (it == clips.end()) {
        current_.clear();
        return;
    }
    const AnimationClip& clip = it->second;
    auto& t = engine().time();
    time_ += static_cast<float>(useUnscaledTime ? t.unscaledDeltaTime : t.deltaTime);
    if (time_ >= clip.duration) {
        // A loop carries its overshoot over, so time 1.25 in a one-second clip continues at 0.25.
        // A looping clip of zero length ends like a one-shot, as fmod by zero has no usable
        // result.
        if (clip.loop && clip.duration > 0) {
            time_ = std::fmod(time_, clip.duration);
        } else {
            Sample(clip, clip.duration);
            std::string done = current_;
            // Cleared before the callback so that onFinished can start another clip without it
            // being wiped; the name is copied first for the same reason.
            current_.clear();
            if (onFinished) onFinished(done);
            return;
        }
    }
    Sample(clip, time_);
}

// Expects keys in ascending time. Before the first key its value holds, and after the last key the
// last value holds. Between keys at 0 and 0.5 with values 10 and 20, time 0.25 gives 15.
void Animator::Sample(const AnimationClip& clip, float t) {
    for (auto& [prop, keys] : clip.tracks) {
        if (keys.empty()) continue;
        Vec3 v = keys.front().value;
        for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
            if (t >= keys[i].time && t <= keys[i + 1].time) {
                float span = keys[i + 1].time - keys[i].time;
                // Two keys at the same time would divide by zero, so the later one is taken.
                v = Lerp(keys[i].value, keys[i + 1].value, span > 0 ? (t - keys[i].time) / span : 1);
                break;
            }
            if (t > keys[i + 1].time) v = keys[i + 1].value;
        }
        Node* n = node();
        switch (prop) {
            case AnimatedProperty::LocalPosition: n->SetLocalPosition(v); break;
            case AnimatedProperty::Scale: n->localScale = v; break;
            case AnimatedProperty::Rotation: n->localEulerAngles = v; break;
            case AnimatedProperty::Alpha:
                // A CanvasGroup takes precedence; the image's own alpha is animated only when the
                // node has no group.
                if (auto* g = n->GetComponent<CanvasGroup>()) g->alpha = v.x;
                else if (auto* img = n->GetComponent<Image>()) img->color.a = v.x;
                break;
        }
    }
}

void ParticleBurst::Emit(int count) {
    // Seeding waits for the first burst, so a seed assigned after construction still counts; later
    // changes to it have no effect.
    if (!seeded_) {
        rng_.seed(seed);
        seeded_ = true;
    }
    std::uniform_real_distribution<float> angle(0, 2 * kPi), speed(minSpeed, maxSpeed), spin(-360, 360);
    std::uniform_int_distribution<std::size_t> pick(0, colors.empty() ? 0 : colors.size() - 1);
    // Particles keep world positions from here on, so moving the node later does not drag them
    // along.
    Vec2 origin = node()->WorldCenter();
    for (int i = 0; i < count; ++i) {
        float a = angle(rng_), s = speed(rng_);
        particles_.push_back({origin, {std::cos(a) * s, std::sin(a) * s}, 0, spin(rng_), 0,
                              colors.empty() ? Color{} : colors[pick(rng_)]});
    }
}

void ParticleBurst::Update() {
    float dt = static_cast<float>(engine().time().deltaTime);
    for (auto& p : particles_) {
        p.age += dt;
        // Speed changes before position in each step. At the default gravity, a particle with an
        // upward speed of 700 stops rising after half a second.
        p.velocity.y += gravity * dt;
        p.position = p.position + p.velocity * dt;
        p.rotation += p.spin * dt;
    }
    std::erase_if(particles_, [this](const Particle& p) { return p.age >= lifetime; });
}

void ParticleBurst::Draw(DrawList& list) const {
    for (auto& p : particles_) {
        DrawCommand cmd;
        cmd.kind = sprite.empty() ? DrawCommand::Kind::Rect : DrawCommand::Kind::Sprite;
        cmd.sprite = sprite;
        cmd.center = p.position;
        cmd.size = size;
        cmd.rotation = p.rotation;
        // Alpha falls in a straight line: at a quarter of its lifetime a particle keeps 75% of its
        // colour's alpha. Update removes particles that reach the lifetime.
        cmd.color = p.color.WithAlpha(p.color.a * (1 - p.age / lifetime));
        list.commands.push_back(std::move(cmd));
    }
}

void SoundSource::Play() {
    if (clip.empty()) return;
    // Only one channel is remembered, so the previous sound is stopped before its number is
    // overwritten.
    Stop();
    channel_ = engine().audio().Play(clip, volume, loop);
}

// The channel is not kept, so Stop and SetVolume do not reach a one-shot, and several can overlap.
// A volume of 0.5 with a scale of 0.5 plays at 0.25.
void SoundSource::PlayOneShot(const std::string& oneShotClip, float volumeScale) {
    if (!oneShotClip.empty()) engine().audio().Play(oneShotClip, volume * volumeScale, false);
}

void SoundSource::Stop() {
    if (channel_ >= 0) engine().audio().Stop(channel_);
    channel_ = -1;
}

bool SoundSource::isPlaying() const { return channel_ >= 0 && engine().audio().IsPlaying(channel_); }

// Stored even when nothing is playing, so the next Play uses it.
void SoundSource::SetVolume(float v) {
    volume = v;
    if (channel_ >= 0) engine().audio().SetVolume(channel_, v);
}

}  // namespace engine
