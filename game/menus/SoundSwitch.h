#pragma once

#include <string>

#include "engine/core/Components.h"

namespace ludo {

// The sound on/off button of the menu's home page, until the settings screen holds the switch:
// it writes the stored volume every sound plays at ("SOUND_VOLUME", 1.0 on, 0.0 off) and shows
// the state in its icon.
class SoundSwitch : public engine::Component {
public:
    engine::Image* icon = nullptr;
    std::string onIcon, offIcon;

    bool isOn() const;
    void Toggle();

    void Start() override { Refresh(); }

private:
    void Refresh();
};

}  // namespace ludo
