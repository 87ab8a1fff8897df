#include "engine/sdl/MixerAudio.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

StatusOr<std::unique_ptr<MixerAudio>> MixerAudio::Open(std::filesystem::path assetsRoot) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0)
        return Status::Unavailable(std::string("no audio device: ") + SDL_GetError());
    Mix_AllocateChannels(24);
    return std::unique_ptr<MixerAudio>(new MixerAudio(std::move(assetsRoot)));
}

MixerAudio::~MixerAudio() {
    // Channels are halted before their chunks are freed, and chunks are freed while the mixer is
    // still open.
    Mix_HaltChannel(-1);
    for (auto& [k, c] : chunks_) Mix_FreeChunk(c);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int MixerAudio::Play(const std::string& clip, float volume, bool loop) {
    auto it = chunks_.find(clip);
    if (it == chunks_.end()) {
        Mix_Chunk* c = Mix_LoadWAV((assets_ / clip).c_str());
        if (!c && missing_.insert(clip).second) Log::Warning("Sound missing: " + (assets_ / clip).string());
        // A failed load is stored as null too, so the disk is not tried again on every Play.
        it = chunks_.emplace(clip, c).first;
    }
    if (!it->second) return -1;
    int channel = Mix_PlayChannel(-1, it->second, loop ? -1 : 0);
    if (channel >= 0) SetVolume(channel, volume);
    return channel;
}

void MixerAudio::Stop(int channel) {
    if (channel >= 0) Mix_HaltChannel(channel);
}

bool MixerAudio::IsPlaying(int channel) const { return channel >= 0 && Mix_Playing(channel) != 0; }

void MixerAudio::SetVolume(int channel, float volume) {
    // SDL_mixer reads channel -1 as all channels, hence the guard.
    if (channel >= 0) Mix_Volume(channel, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace engine
