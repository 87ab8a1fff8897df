#pragma once

#include <string>

namespace ludo {

// The player of interface sounds (the scene's sound manager registers itself here).
class UiSoundPlayer {
public:
    virtual ~UiSoundPlayer() = default;
    virtual void PlayOneShot(const std::string& clip) = 0;

    static UiSoundPlayer* Current() { return current_; }
    static void SetCurrent(UiSoundPlayer* p) { current_ = p; }

private:
    static inline UiSoundPlayer* current_ = nullptr;
};

// Plays a clip through the current player when both exist.
inline void PlayUiSound(const std::string& clip) {
    if (!clip.empty() && UiSoundPlayer::Current()) UiSoundPlayer::Current()->PlayOneShot(clip);
}

}  // namespace ludo
