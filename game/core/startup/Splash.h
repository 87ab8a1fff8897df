#pragma once

#include <functional>

#include "engine/core/Components.h"

namespace ludo {

// The start-up scene's opening: shows `loading`, waits 1 s and then 3 s, raises
// RequestLoginOptions, hides `loading`, starts the purchase service, logs the app-open event and
// schedules the reminder notification.
class Splash : public engine::Component {
public:
    engine::Node* loading = nullptr;
    engine::Image* progressFill = nullptr;  // filled over the wait (the bar of `loading`)
    std::function<void()> scheduleReminder;

    static constexpr double kFirstWait = 1.0;
    static constexpr double kSecondWait = 3.0;

    void Start() override;
    bool finished() const { return finished_; }

private:
    engine::Task Run();
    bool finished_ = false;
};

}  // namespace ludo
