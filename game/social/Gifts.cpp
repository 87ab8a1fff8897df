#include "game/social/Gifts.h"

#include "engine/time/WallClock.h"
#include "game/economy/RewardClock.h"

namespace ludo {

namespace {
constexpr std::int64_t kHourTicks = 3600 * engine::kTicksPerSecond;
}

std::string LastGiftKey(const std::string& friendId) { return friendId + "_LAST_GIFT_TIME"; }
std::string LastGiftRequestKey(const std::string& friendId) { return friendId + "_LAST_GIFT_REQUEST_TIME"; }

std::int64_t LastSentTicks(const engine::SettingsStore& settings, const std::string& key, std::int64_t nowTicks,
                           int fallbackHours) {
    const auto stored = ParseTicks(settings.GetString(key, ""));
    return stored ? *stored : nowTicks - fallbackHours * kHourTicks;
}

GiftWait WaitLeft(std::int64_t lastTicks, int hours, std::int64_t nowTicks) {
    const std::int64_t left = lastTicks + hours * kHourTicks - nowTicks;
    const std::int64_t totalSeconds = left / engine::kTicksPerSecond;
    return {totalSeconds / 3600, (totalSeconds / 60) % 60, totalSeconds % 60};
}

bool MaySend(const engine::SettingsStore& settings, const PlayerFriend& f, bool request, std::int64_t nowTicks) {
    const std::string key = request ? LastGiftRequestKey(f.mId) : LastGiftKey(f.mId);
    return WaitLeft(LastSentTicks(settings, key, nowTicks, kDailyGiftHours), kDailyGiftHours, nowTicks).over();
}

std::vector<PlayerFriend> Sendable(const engine::SettingsStore& settings, const std::vector<PlayerFriend>& friends,
                                   bool request, std::int64_t nowTicks) {
    std::vector<PlayerFriend> out;
    for (const auto& f : friends)
        if (MaySend(settings, f, request, nowTicks)) out.push_back(f);
    return out;
}

Gift MakeGift(GiftSource source, const std::string& senderId, const std::string& senderName,
              const std::string& targetId) {
    Gift g;
    g.SenderId = senderId;
    g.mTargetId = targetId;
    g.mSenderName = senderName;
    g.mTitle = source == GiftSource::FriendRow ? "New Gift" : "Friends Update";
    g.mMessage = senderName + (source == GiftSource::Request ? " requested your help!" : " Sent you a Gift");
    g.mMessageCode = source == GiftSource::Request ? "SEND_GIFT_REQUEST" : "SEND_GIFT";
    return g;
}

}  // namespace ludo
