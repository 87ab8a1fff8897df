#pragma once

#include <string>

#include "engine/core/Components.h"
#include "game/core/ui/UiSound.h"
#include "game/account/StoredKeys.h"

namespace ludo {

// The scene's sound manager: music and loops on `loopAudioSource`, interface sounds on its own
// player, every sound at the stored volume "SOUND_VOLUME" (default 1).
class SoundsController : public engine::Component, public UiSoundPlayer {
public:
    static SoundsController* m_Instance;
    static constexpr std::string_view kVolumeKey = StoredKeys::SOUND_VOLUME_KEY;

    engine::SoundSource* loopAudioSource = nullptr;
    engine::SoundSource* uiSource = nullptr;

    float Volume() const;
    // The music: one looping clip at the stored "MUSIC_VOLUME" (default 1), followed once a frame,
    // so the settings' switch takes effect at once; not started while the volume is 0.
    static constexpr std::string_view kMusicVolumeKey = StoredKeys::MUSIC_VOLUME_KEY;
    float MusicVolume() const;
    void PlayMusic(const std::string& clip);
    void StopMusic();
    void PlayAudio(const std::string& clip, bool loop, bool stop);
    void PlayOneShot(const std::string& clip) override;
    void PlayOneShot(engine::SoundSource* source, const std::string& clip);
    void PlayAudio(engine::SoundSource* source);
    void StopAudio(engine::SoundSource* source);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool registered_ = false;
    engine::SoundSource* musicSource_ = nullptr;
    std::string musicClip_;
};

}  // namespace ludo
