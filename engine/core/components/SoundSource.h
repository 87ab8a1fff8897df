#pragma once

#include <string>

#include "engine/core/Node.h"

namespace engine {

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
