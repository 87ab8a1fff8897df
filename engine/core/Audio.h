#pragma once

#include <string>
#include <vector>

namespace engine {

// Sound output. Clips are asset paths; channels are small integers (-1: nothing played).
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual int Play(const std::string& clip, float volume, bool loop) = 0;
    virtual void Stop(int channel) = 0;
    virtual bool IsPlaying(int channel) const = 0;
    virtual void SetVolume(int channel, float volume) = 0;
};

// Plays nothing and remembers every request; headless runs and tests use it.
// Looping sounds count as playing until stopped; one-shots end at once.
class RecordingAudio final : public AudioDevice {
public:
    struct Played {
        std::string clip;
        float volume;
        bool loop;
    };
    int Play(const std::string& clip, float volume, bool loop) override {
        played.push_back({clip, volume, loop});
        int channel = static_cast<int>(played.size());
        if (loop) looping_.push_back(channel);
        return channel;
    }
    void Stop(int channel) override { std::erase(looping_, channel); }
    bool IsPlaying(int channel) const override {
        for (int c : looping_)
            if (c == channel) return true;
        return false;
    }
    void SetVolume(int channel, float volume) override {
        if (channel >= 1 && channel <= static_cast<int>(played.size())) played[static_cast<std::size_t>(channel - 1)].volume = volume;
    }
    std::vector<Played> played;

private:
    std::vector<int> looping_;
};

}  // namespace engine
