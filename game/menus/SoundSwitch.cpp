#include "game/menus/SoundSwitch.h"

#include "engine/core/Engine.h"
#include "game/core/startup/SoundsController.h"

namespace ludo {

// On exactly when the stored volume is 1.0, as the settings screen's switch reads it.
bool SoundSwitch::isOn() const { return engine().settings().GetFloat(SoundsController::kVolumeKey, 1.0f) == 1.0f; }

void SoundSwitch::Toggle() {
    engine::SettingsStore& settings = engine().settings();
    settings.SetFloat(SoundsController::kVolumeKey, isOn() ? 0.0f : 1.0f);
    settings.Save();
    engine().uiVolume = settings.GetFloat(SoundsController::kVolumeKey, 1.0f);
    Refresh();
}

void SoundSwitch::Refresh() {
    if (icon) icon->sprite = isOn() ? onIcon : offIcon;
}

}  // namespace ludo
