#include "game/core/startup/Reminder.h"

#include "engine/core/Log.h"
#include "game/account/StoredKeys.h"

namespace ludo {

void CancelReminder(engine::Platform& platform, engine::SettingsStore& store) {
    if (!store.HasKey(kReminderIdKey)) return;
    int previous = store.GetInt(kReminderIdKey);
    if (platform.GetNotificationStatus(previous) != engine::NotificationStatus::Unknown)
        platform.CancelNotification(previous);
}

int ScheduleReminder(engine::Platform& platform, engine::SettingsStore& store, const engine::WallClock& clock,
                     std::mt19937& random, const ReminderIdentity& identity) {
    std::string channel = identity.packageId + "notificaiton";
    platform.RegisterNotificationChannel(channel, identity.productName + "_Channel", "Someone viewed your profile in Ludo.");
    CancelReminder(platform, store);
    // The settings' notifications switch (missing: on) keeps the reminder away while it is off.
    if (store.GetInt(StoredKeys::NOTIFICATIONS_KEY, 1) != 1) return -1;
    engine::LocalNotification n;
    n.channel = channel;
    n.title = "Someone viewed your profile.";
    n.text = "Hey, Someone viewed your profile in Ludo. Login now and add friend to a Ludo Challenge.";
    n.icon = "icon_" + std::to_string(std::uniform_int_distribution<int>(0, 54)(random));
    n.fireAtUtcTicks = clock.UtcTicks() + 12LL * 3600 * engine::kTicksPerSecond;
    n.repeatSeconds = 6LL * 3600;
    int id = platform.ScheduleNotification(n);
    store.SetInt(kReminderIdKey, id);
    // Unsaved, the id would be forgotten and the next start would add a second repeating reminder;
    // it stays pending in the store, which the engine's store saves again later.
    if (engine::Status saved = store.Save(); !saved.ok())
        engine::Log::Warning("The reminder's id is not saved yet: " + saved.ToString());
    return id;
}

}  // namespace ludo
