#pragma once

#include <random>
#include <string>

#include "engine/core/Platform.h"
#include "engine/settings/SettingsStore.h"
#include "engine/time/WallClock.h"

namespace ludo {

struct ReminderIdentity {
    std::string packageId = "org.ludo.client";
    std::string productName = "Ludo";
};

inline constexpr const char* kReminderIdKey = "NotificationId24";

// Schedules the "someone viewed your profile" reminder: first after 12 hours, then every 6.
// The previous reminder (its id is kept under "NotificationId24") is replaced, so repeated starts
// do not pile up repeating reminders. Returns the new id; -1 (nothing scheduled) while the settings'
// "NOTIFICATIONS" is 0.
int ScheduleReminder(engine::Platform& platform, engine::SettingsStore& store, const engine::WallClock& clock,
                     std::mt19937& random, const ReminderIdentity& identity = {});

// Cancels the scheduled reminder, if any (the notifications switch turned off).
void CancelReminder(engine::Platform& platform, engine::SettingsStore& store);

}  // namespace ludo
