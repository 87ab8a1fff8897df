#include "engine/core/Automation.h"

#include "engine/core/Components.h"

namespace engine {

Automation::Automation(Engine& engine, std::function<void(double)> step) : engine_(engine), step_(std::move(step)) {
    if (!step_) step_ = [this](double dt) { engine_.Step(dt); };
}

Node* Automation::Find(std::string_view path) const { return engine_.Find(path); }

bool Automation::IsActive(std::string_view path) const {
    Node* n = Find(path);
    return n && n->activeInHierarchy();
}

std::optional<std::string> Automation::ReadText(std::string_view path) const {
    Node* n = Find(path);
    if (!n) return std::nullopt;
    if (auto* t = n->GetComponent<Text>()) return t->text;
    auto all = n->GetComponentsInChildren<Text>(true);
    if (all.empty()) return std::nullopt;
    return all.front()->text;
}

Status Automation::Tap(std::string_view path) {
    Node* n = Find(path);
    if (!n) return Status::NotFound("no node at " + std::string(path));
    if (!n->activeInHierarchy()) return Status::Unavailable("node is inactive: " + std::string(path));
    Vec2 p = n->WorldCenter();
    Node* hit = engine_.HitTest(p);
    bool reaches = false;
    for (Node* h = hit; h; h = h->parent())
        if (h == n) reaches = true;
    if (!reaches)
        return Status::Unavailable("node is covered by " + (hit ? hit->Path() : std::string("nothing that takes taps")) +
                                   ": " + std::string(path));
    engine_.PushInput({InputEvent::Type::PointerDown, p, Key::Other, {}, 0});
    engine_.PushInput({InputEvent::Type::PointerUp, p, Key::Other, {}, 0});
    step_(frameTime);
    return Status::Ok();
}

Status Automation::Type(std::string_view path, std::string_view text) {
    if (Status tapped = Tap(path); !tapped.ok()) return tapped;
    Node* n = Find(path);
    if (!n || !n->GetComponent<TextInput>()) return Status::InvalidArgument("not a text field: " + std::string(path));
    engine_.PushInput({InputEvent::Type::Text, {}, Key::Other, std::string(text), 0});
    step_(frameTime);
    return Status::Ok();
}

void Automation::PressBack() { PressKey(Key::Escape); }

void Automation::PressKey(Key key) {
    engine_.PushInput({InputEvent::Type::KeyDown, {}, key, {}, 0});
    step_(frameTime);
}

void Automation::StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) step_(frameTime);
}

void Automation::StepSeconds(double seconds) {
    // Whole frames; the last one is shortened so the clock lands on the requested time.
    while (seconds > 1e-9) {
        // At 60 frames a second, 0.04 seconds becomes two full frames and one of about 0.0067.
        double dt = seconds < frameTime ? seconds : frameTime;
        step_(dt);
        seconds -= dt;
    }
}

// Checks before each step and once more after the last, so a condition that already holds costs no
// frame.
bool Automation::StepUntil(const std::function<bool()>& condition, double timeoutSeconds) {
    for (double t = 0; t <= timeoutSeconds; t += frameTime) {
        if (condition()) return true;
        step_(frameTime);
    }
    return condition();
}

}  // namespace engine
