#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Node.h"
#include "engine/settings/SettingsStore.h"

namespace engine {
class Text;
}

namespace ludo {

class PlayerData;

// What a menu button's badge counts.
enum class NotificationType : int {
    FREE_REWARDS = 0,
    SPIN_WHEEL = 1,
    CHESTS = 2,
    DAILY_REWARDS = 3,
    FRIENDS = 4,
    HOME = 5,
    SHOP = 6,
    EQUIPMENT = 7,
};

// What waits for the player behind a button: a free reward whose clock ran out (the local
// "LastFreeCoinsTimeTicks", default three hours from now) and one more while fewer than five ad
// rewards were taken ("LastAdReward", default 1); the spins; the chests held; the daily rewards
// available (`dailyRewards`, 0 without that screen). Home, shop and equipment count nothing; the
// friends badge never shows (-1).
int BadgeCount(NotificationType type, PlayerData& player, const engine::SettingsStore& local, std::int64_t nowTicks,
               int dailyRewards = 0);

// The badge on a menu button: hidden, then counted each time it becomes visible, and shown with
// the count when there is something.
class NotificationIndicator final : public engine::Component {
public:
    NotificationIndicator(NotificationType type, engine::Node* badge, engine::Text* text)
        : mNotificationType(type), badge_(badge), text_(text) {}
    NotificationType mNotificationType;
    int count = 0;
    // The local time in ticks and the daily rewards' count; set by the scene that builds it.
    std::function<std::int64_t()> nowTicks;
    std::function<int()> dailyRewards;

    void OnEnable() override { Refresh(); }
    void Refresh();

private:
    engine::Node* badge_;
    engine::Text* text_;
};

}  // namespace ludo
