#pragma once

#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/core/DrawList.h"
#include "engine/core/Node.h"

namespace engine {

// Fades a node and everything below it.
class CanvasGroup : public Component {
public:
    float alpha = 1;
};

// A picture (SVG or PNG under the assets folder), or a plain rectangle when `sprite` is empty.
// With `border` set, the picture is drawn nine-sliced so corners keep their shape at any size.
class Image : public Component {
public:
    Image() = default;
    explicit Image(std::string spritePath, Color tint = {}) : sprite(std::move(spritePath)), color(tint) {}
    std::string sprite;
    Color color;
    bool raycastTarget = true;
    float border[4] = {0, 0, 0, 0};  // left, right, top, bottom, in canvas units
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1;
    bool fillClockwise = true;

    void Draw(DrawList& list) const override;
    bool RaycastTarget() const override { return raycastTarget; }
};

class Text : public Component {
public:
    Text() = default;
    explicit Text(std::string value, float size = 40, Color c = {}) : text(std::move(value)), fontSize(size), color(c) {}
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

// A tappable control. Listeners run on release over the button, in the order added.
class Button : public Component {
public:
    bool interactable = true;
    std::string clickSound;  // played at the engine's UI volume
    float pressedScale = 0.94f;
    void AddListener(std::function<void()> fn) { onClick.push_back(std::move(fn)); }
    void RemoveAllListeners() { onClick.clear(); }
    std::vector<std::function<void()>> onClick;

    bool HandlesPointer() const override { return true; }
    void OnPointerDown(const PointerEvent&) override;
    void OnPointerUp(const PointerEvent&) override;
    void OnPointerClick(const PointerEvent&) override;
    void OnDisable() override;

private:
    bool pressed_ = false;
    Vec3 restScale_;
};

class Toggle : public Component {
public:
    bool interactable = true;
    Node* onGraphic = nullptr;   // shown while on
    Node* offGraphic = nullptr;  // shown while off
    std::string clickSound;
    std::function<void(bool)> onValueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on, bool notify = true);

    void Awake() override { Refresh(); }
    bool HandlesPointer() const override { return true; }
    void OnPointerClick(const PointerEvent&) override;

private:
    void Refresh();
    bool isOn_ = false;
};

// A horizontal slider. The fill node's right anchor and the handle's anchors follow the value.
class Slider : public Component {
public:
    float minValue = 0, maxValue = 1;
    bool interactable = true;
    Node* fillRect = nullptr;
    Node* handleRect = nullptr;
    std::function<void(float)> onValueChanged;

    float value() const { return value_; }
    void SetValue(float v, bool notify = true);
    float normalizedValue() const;

    void Awake() override { Refresh(); }
    bool RaycastTarget() const override { return true; }
    bool HandlesPointer() const override { return true; }
    bool HandlesDrag() const override { return true; }
    void OnPointerDown(const PointerEvent& e) override { FromPointer(e.position); }
    void OnDrag(const PointerEvent& e) override { FromPointer(e.position); }

private:
    void FromPointer(Vec2 p);
    void Refresh();
    float value_ = 0;
};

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

// A vertically scrolling list: its `content` child moves under the finger and is clipped to the
// list's rectangle. Layout() stacks the content's active children from the top.
class ScrollList : public Component {
public:
    Node* content = nullptr;
    float spacing = 16;
    float padding = 16;
    float decelerationRate = 0.135f;  // share of speed kept per second

    void Layout();
    float scrollOffset() const { return content ? content->anchoredPosition.y : 0; }
    void SetScrollOffset(float offset);
    float MaxOffset() const;

    bool RaycastTarget() const override { return true; }
    bool HandlesDrag() const override { return true; }
    bool ClipsChildren() const override { return true; }
    void OnBeginDrag(const PointerEvent&) override { velocity_ = 0; dragging_ = true; }
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent&) override { dragging_ = false; }
    void Update() override;

private:
    float velocity_ = 0;
    bool dragging_ = false;
};

enum class AnimatedProperty { LocalPosition, Scale, Rotation, Alpha };

struct Keyframe {
    float time;
    Vec3 value;  // Alpha uses x
};

struct AnimationClip {
    float duration = 1;
    bool loop = false;
    std::vector<std::pair<AnimatedProperty, std::vector<Keyframe>>> tracks;
};

// Plays named clips of keyframed properties on its node (linear between keys).
class Animator : public Component {
public:
    std::map<std::string, AnimationClip> clips;
    std::function<void(const std::string&)> onFinished;
    bool useUnscaledTime = false;

    void Play(const std::string& name);
    void Stop() { current_.clear(); }
    bool IsPlaying(const std::string& name) const { return current_ == name; }
    const std::string& current() const { return current_; }
    void Update() override;

private:
    void Sample(const AnimationClip& clip, float t);
    std::string current_;
    float time_ = 0;
};

// Sprites thrown out from the node's centre that fall and fade (coin bursts, confetti).
class ParticleBurst : public Component {
public:
    std::string sprite;
    Vec2 size{32, 32};
    float minSpeed = 300, maxSpeed = 900;  // canvas units per second
    float lifetime = 1.0f;
    float gravity = -1400;
    std::vector<Color> colors{Color{}};
    unsigned seed = 1;

    void Emit(int count);
    std::size_t liveCount() const { return particles_.size(); }
    void Update() override;
    void Draw(DrawList& list) const override;

private:
    struct Particle {
        Vec2 position, velocity;
        float age, spin, rotation;
        Color color;
    };
    std::vector<Particle> particles_;
    std::mt19937 rng_{1};
    bool seeded_ = false;
};

// A sound attached to a node; stops with it.
class SoundSource : public Component {
public:
    std::string clip;
    float volume = 1;
    bool loop = false;
    bool playOnAwake = false;

    void Play();
    void PlayOneShot(const std::string& oneShotClip, float volumeScale = 1);
    void Stop();
    bool isPlaying() const;
    void SetVolume(float v);

    void Start() override {
        if (playOnAwake) Play();
    }
    void OnDestroy() override { Stop(); }

private:
    int channel_ = -1;
};

}  // namespace engine
