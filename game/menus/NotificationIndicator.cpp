#include "game/menus/NotificationIndicator.h"

#include <charconv>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/components/Text.h"
#include "game/account/PlayerData.h"
#include "game/core/state/GameManager.h"

namespace ludo {

int BadgeCount(NotificationType type, PlayerData& player, const engine::SettingsStore& local, std::int64_t nowTicks,
               int dailyRewards) {
    constexpr std::int64_t kThreeHours = 3LL * 3600 * 10'000'000;
    switch (type) {
        case NotificationType::FREE_REWARDS: {
            // A clock that does not read counts as not run out.
            std::int64_t next = nowTicks + kThreeHours;
            if (local.HasKey(StoredKeys::NEXT_FREE_COINS_TIME_NAME)) {
                const std::string text = local.GetString(StoredKeys::NEXT_FREE_COINS_TIME_NAME);
                std::int64_t stored = 0;
                auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), stored);
                if (ec == std::errc() && end == text.data() + text.size()) next = stored;
            }
            int count = next - nowTicks <= 0 ? 1 : 0;
            if (local.GetInt(StoredKeys::LAST_AD_REWARD, 1) <= 4) ++count;
            return count;
        }
        case NotificationType::SPIN_WHEEL: return player.Spins();
        case NotificationType::CHESTS: return static_cast<int>(player.ChestList().size());
        case NotificationType::DAILY_REWARDS: return dailyRewards;
        case NotificationType::FRIENDS: return -1;
        case NotificationType::HOME:
        case NotificationType::SHOP:
        case NotificationType::EQUIPMENT: return 0;
    }
    return 0;
}

void NotificationIndicator::Refresh() {
    if (badge_) badge_->SetActive(false);
    count = BadgeCount(mNotificationType, GameManager::Instance().PlayerData, engine().settings(),
                       nowTicks ? nowTicks() : 0, dailyRewards ? dailyRewards() : 0);
    if (count <= 0) return;
    if (text_) text_->text = std::to_string(count);
    if (badge_) badge_->SetActive(true);
}

}  // namespace ludo
