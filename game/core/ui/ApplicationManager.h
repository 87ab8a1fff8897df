#pragma once

#include "engine/core/Engine.h"

namespace ludo {

// The persistent application object: turns window focus and pause into ApplicationPaused and
// ApplicationResumed (slowing game time to 0.01 while away when asked to), and raises SceneLoaded
// after every scene load.
class ApplicationManager : public engine::Component {
public:
    static ApplicationManager* Instance() { return instance_; }
    // Destroys the instance's object, when there is one (the restart path).
    static void Destroy();

    bool isNeedToChangeTimeScale = true;
    static constexpr float kPausedTimeScale = 0.01f;

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool focused);
    void OnApplicationPause(bool paused);

private:
    static inline ApplicationManager* instance_ = nullptr;
};

// Pauses every tween while the app is away and resumes them on return. Set up once per engine.
class TweenControl {
public:
    static void Ensure(engine::Engine& engine);
    static void Reset();

private:
    static inline engine::Engine* engine_ = nullptr;
};

}  // namespace ludo
