#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/status/Status.h"

namespace engine {

// Drives a running engine the way a player would, for tests and scripted clients. Paths start
// with a root's name ("Canvas/ExitPopup/Frame/Yes"). Failures come back as a Status, never thrown.
class Automation {
public:
    // `step` advances the app by one frame of the given seconds (the app's own step, so that
    // windowed runs also draw); by default the engine is stepped alone.
    explicit Automation(Engine& engine, std::function<void(double)> step = {});

    Node* Find(std::string_view path) const;
    bool Exists(std::string_view path) const { return Find(path) != nullptr; }
    bool IsActive(std::string_view path) const;
    // The text of the node's Text component (or of the first Text below it).
    std::optional<std::string> ReadText(std::string_view path) const;

    // Presses and releases the pointer on the node's centre, then steps one frame. not_found when
    // the node is missing; unavailable when it is inactive or covered by something else at that
    // point (nothing is pressed then).
    Status Tap(std::string_view path);
    // Taps a text field and types the text into it, one frame; invalid_argument when the node is
    // not a text field.
    Status Type(std::string_view path, std::string_view text);
    void PressBack();
    void PressKey(Key key);

    void StepFrames(int frames);
    void StepSeconds(double seconds);
    // Steps until the condition holds or the time runs out; true when it held.
    bool StepUntil(const std::function<bool()>& condition, double timeoutSeconds);

    double frameTime = 1.0 / 60.0;

private:
    Engine& engine_;
    std::function<void(double)> step_;
};

}  // namespace engine
