#include "game/core/sound/SoundsController.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace ludo {

SoundsController* SoundsController::m_Instance = nullptr;

float SoundsController::Volume() const { return engine().settings().GetFloat(kVolumeKey, 1.0f); }

void SoundsController::Awake() {
    if (m_Instance) {
        engine::Log::Warning("You have more than one SoundsController in the scene, please make sure you have only one.");
        return;
    }
    m_Instance = this;
    registered_ = true;
    UiSoundPlayer::SetCurrent(this);
    if (!loopAudioSource) loopAudioSource = node()->AddChild("Loop")->AddComponent<engine::SoundSource>();
    if (!uiSource) uiSource = node()->AddChild("UI")->AddComponent<engine::SoundSource>();
    engine().uiVolume = Volume();
}

void SoundsController::Update() {
    if (!registered_) return;
    engine().uiVolume = Volume();
    if (!musicSource_ || musicClip_.empty()) return;
    const float music = MusicVolume();
    if (music <= 0) {
        if (musicSource_->isPlaying()) musicSource_->Stop();
    } else if (!musicSource_->isPlaying()) {
        musicSource_->volume = music;
        musicSource_->Play();
    } else if (musicSource_->volume != music) {
        musicSource_->SetVolume(music);
    }
}

float SoundsController::MusicVolume() const { return engine().settings().GetFloat(kMusicVolumeKey, 1.0f); }

void SoundsController::PlayMusic(const std::string& clip) {
    if (!musicSource_) musicSource_ = node()->AddChild("Music")->AddComponent<engine::SoundSource>();
    if (musicClip_ == clip && musicSource_->isPlaying()) return;
    musicSource_->Stop();
    musicSource_->clip = clip;
    musicSource_->loop = true;
    musicClip_ = clip;
    Update();
}

void SoundsController::StopMusic() {
    musicClip_.clear();
    if (musicSource_) musicSource_->Stop();
}

void SoundsController::OnDestroy() {
    if (!registered_) return;
    m_Instance = nullptr;
    if (UiSoundPlayer::Current() == this) UiSoundPlayer::SetCurrent(nullptr);
}

void SoundsController::PlayAudio(const std::string& clip, bool loop, bool stop) {
    if (!loopAudioSource) return;
    loopAudioSource->clip = clip;
    loopAudioSource->SetVolume(Volume());
    loopAudioSource->loop = loop;
    if (stop) {
        if (loopAudioSource->isPlaying()) loopAudioSource->Stop();
    } else if (!loopAudioSource->isPlaying()) {
        loopAudioSource->Play();
    }
}

void SoundsController::PlayOneShot(const std::string& clip) {
    if (uiSource && !clip.empty()) {
        uiSource->volume = Volume();
        uiSource->PlayOneShot(clip);
    }
}

void SoundsController::PlayOneShot(engine::SoundSource* source, const std::string& clip) {
    if (!source || clip.empty()) return;
    source->SetVolume(Volume());
    source->PlayOneShot(clip);
}

void SoundsController::PlayAudio(engine::SoundSource* source) {
    if (!source) return;
    source->SetVolume(Volume());
    source->Play();
}

void SoundsController::StopAudio(engine::SoundSource* source) {
    if (source && source->isPlaying()) source->Stop();
}

}  // namespace ludo
