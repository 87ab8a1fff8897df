#pragma once

#include <functional>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Task.h"
#include "engine/core/Tween.h"

namespace ludo {

// The base behaviour of every screen object: activity, delayed actions and the tween sequences
// it runs (stopped when it is disabled).
class Base : public engine::Component {
public:
    void Activate() { node()->SetActive(true); }
    void Deactivate() { node()->SetActive(false); }

    // Runs the action after `delay` seconds (real time when timeIndependent); 0: next frame.
    engine::TaskHandle DelayAction(float delay, std::function<void()> action, bool timeIndependent);
    engine::Task DelayCoroutine(float delay, std::function<void()> action, bool timeIndependent);

    std::vector<engine::TweenPtr> sequences;

    void OnDisable() override;
};

}  // namespace ludo
