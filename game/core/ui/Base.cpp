/*
 * Runs delayed actions as coroutines and stops a screen object's tweens when it is disabled.
 */
#include "game/core/ui/Base.h"

#include "engine/core/Engine.h"

namespace ludo {

engine::TaskHandle Base::DelayAction(float delay, std::function<void()> action, bool timeIndependent) {
    return StartCoroutine(DelayCoroutine(delay, std::move(action), timeIndependent));
}

engine::Task Base::DelayCoroutine(float delay, std::function<void()> action, bool timeIndependent) {
    double remaining = delay;
    for (;;) {
        // The test is strict and precedes the subtraction, so a delay of 0 still waits a frame.
        // While deltaTime is 0, a delay in game time does not advance.
        if (remaining < 0) {
            if (action) action();
            co_return;
        }
        const auto& t = engine().time();
        remaining -= timeIndependent ? t.unscaledDeltaTime : t.deltaTime;
        co_await engine::NextFrame();
    }
}

void Base::OnDisable() {
    for (auto& s : sequences)
        if (s) s->Kill();
    sequences.clear();
}

}  // namespace ludo
