#include "game/menus/SoundSwitch.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/core/sound/SoundsController.h"

namespace ludo {

// On exactly when the stored volume is 1.0, as the settings screen's switch reads it.
bool SoundSwitch::isOn() const { return engine().settings().GetFloat(SoundsController::kVolumeKey, 1.0f) == 1.0f; }

void SoundSwitch::Toggle() {
    engine::SettingsStore& settings = engine().settings();
    settings.SetFloat(SoundsController::kVolumeKey, isOn() ? 0.0f : 1.0f);
    // A failed save is retried by the engine; the switch already shows the new state.
    if (engine::Status saved = settings.Save(); !saved.ok())
        engine::Log::Warning("the sound switch is not saved yet: " + saved.ToString());
    engine().uiVolume = settings.GetFloat(SoundsController::kVolumeKey, 1.0f);
    Refresh();
}

void SoundSwitch::Refresh() {
    if (icon) icon->sprite = isOn() ? onIcon : offIcon;
}

}  // namespace ludo
