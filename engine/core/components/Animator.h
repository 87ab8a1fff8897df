#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Node.h"

namespace engine {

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

}  // namespace engine
