#include "engine/core/components/SoundSource.h"

#include "engine/core/Engine.h"

namespace engine {

void SoundSource::Play() {
    if (clip.empty()) return;
    Stop();
    channel_ = engine().audio().Play(clip, volume, loop);
}

void SoundSource::PlayOneShot(const std::string& oneShotClip, float volumeScale) {
    // A muted one-shot is not started at all: nothing to hear, no channel taken.
    if (!oneShotClip.empty() && volume * volumeScale > 0) engine().audio().Play(oneShotClip, volume * volumeScale, false);
}

void SoundSource::Stop() {
    if (channel_ >= 0) engine().audio().Stop(channel_);
    channel_ = -1;
}

bool SoundSource::isPlaying() const {
    return channel_ >= 0 && engine().audio().IsPlaying(channel_);
}

void SoundSource::SetVolume(float v) {
    volume = v;
    if (channel_ >= 0) engine().audio().SetVolume(channel_, v);
}

}  // namespace engine
