#include "engine/core/components/Animator.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/components/CanvasGroup.h"
#include "engine/core/components/Image.h"

namespace engine {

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
        if (clip.loop && clip.duration > 0) {
            time_ = std::fmod(time_, clip.duration);
        } else {
            Sample(clip, clip.duration);
            std::string done = current_;
            current_.clear();
            if (onFinished) onFinished(done);
            return;
        }
    }
    Sample(clip, time_);
}

void Animator::Sample(const AnimationClip& clip, float t) {
    for (auto& [prop, keys] : clip.tracks) {
        if (keys.empty()) continue;
        Vec3 v = keys.front().value;
        for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
            if (t >= keys[i].time && t <= keys[i + 1].time) {
                float span = keys[i + 1].time - keys[i].time;
                v = Lerp(keys[i].value, keys[i + 1].value,
                         span > 0 ? (t - keys[i].time) / span : 1);
                break;
            }
            if (t > keys[i + 1].time) v = keys[i + 1].value;
        }
        Node* n = node();
        switch (prop) {
            case AnimatedProperty::LocalPosition:
                n->SetLocalPosition(v);
                break;
            case AnimatedProperty::Scale:
                n->localScale = v;
                break;
            case AnimatedProperty::Rotation:
                n->localEulerAngles = v;
                break;
            case AnimatedProperty::Alpha:
                if (auto* g = n->GetComponent<CanvasGroup>())
                    g->alpha = v.x;
                else if (auto* img = n->GetComponent<Image>())
                    img->color.a = v.x;
                break;
        }
    }
}

}  // namespace engine
