#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/core/Audio.h"
#include "engine/status/Status.h"

namespace engine {

// Sound through SDL_mixer: clips are loaded on first use and kept.
class MixerAudio final : public AudioDevice {
public:
    // unavailable when no audio device can be opened (the app then stays silent).
    static StatusOr<std::unique_ptr<MixerAudio>> Open(std::filesystem::path assetsRoot);
    ~MixerAudio() override;

    int Play(const std::string& clip, float volume, bool loop) override;
    void Stop(int channel) override;
    bool IsPlaying(int channel) const override;
    void SetVolume(int channel, float volume) override;

private:
    explicit MixerAudio(std::filesystem::path assetsRoot) : assets_(std::move(assetsRoot)) {}
    std::filesystem::path assets_;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::set<std::string> missing_;
};

}  // namespace engine
