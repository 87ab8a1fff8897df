#pragma once

#include <string>
#include <vector>

#include "engine/core/Platform.h"
#include "engine/settings/SettingsStore.h"
#include "engine/time/WallClock.h"

namespace engine {

// The platform on a desktop: the browser through xdg-open, the clipboard for sharing, and local
// notifications kept in the settings store and shown as notices when due while the app runs.
class DesktopPlatform final : public Platform {
public:
    DesktopPlatform(SettingsStore& store, const WallClock& clock);

    bool OpenUrl(std::string_view url) override;
    void Vibrate() override {}
    void SetKeepScreenOn(bool on) override;
    void Share(std::string_view text) override;
    using Platform::Share;
    void RegisterNotificationChannel(std::string_view id, std::string_view name, std::string_view description) override;
    int ScheduleNotification(const LocalNotification& notification) override;
    void CancelNotification(int id) override;
    NotificationStatus GetNotificationStatus(int id) const override;
    // An interface other than the loopback is up; with a server on this machine the loopback
    // counts too (SetServerOnThisMachine), so a machine without a network still plays online
    // against its own server.
    bool IsNetworkReachable() const override;
    void SetServerOnThisMachine(bool local) { serverOnThisMachine_ = local; }
    void Quit() override {}
    void Update() override;

    // Whether an address may be handed to the browser: http, https or mailto, no spaces or controls.
    static bool IsSafeUrl(std::string_view url);

private:
    struct Stored {
        int id;
        LocalNotification n;
        bool delivered;
    };
    bool serverOnThisMachine_ = false;
    std::vector<Stored> LoadAll() const;
    void SaveAll(const std::vector<Stored>& all);

    SettingsStore& store_;
    const WallClock& clock_;
    std::int64_t nextCheck_ = 0;
};

}  // namespace engine
