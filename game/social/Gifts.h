#pragma once

// Gifts between friends: how often each friend may be sent one, and the gift records the server
// function takes. Send times are kept per friend on this device, as UTC ticks.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/settings/SettingsStore.h"
#include "game/account/Gift.h"
#include "game/account/Social.h"

namespace ludo {

// Where a gift is sent from: each kind has its own title, message and code.
enum class GiftSource {
    FriendRow,  // "New Gift", sent once per 12 hours to one friend
    Send,       // the selection popup sending, once per 24 hours per friend
    Request,    // the selection popup asking for gifts, once per 24 hours per friend
    Answer,     // the inbox answering a friend's request
};

std::string LastGiftKey(const std::string& friendId);         // "<id>_LAST_GIFT_TIME"
std::string LastGiftRequestKey(const std::string& friendId);  // "<id>_LAST_GIFT_REQUEST_TIME"

// The last send (or request) to the friend, in ticks; `fallbackHours` before now when none.
std::int64_t LastSentTicks(const engine::SettingsStore& settings, const std::string& key, std::int64_t nowTicks,
                           int fallbackHours);

// What is left of a wait of `hours` from `lastTicks`: hours, minutes and seconds parts, each 0 or
// less once the wait is over.
struct GiftWait {
    std::int64_t hours = 0, minutes = 0, seconds = 0;
    bool over() const { return hours <= 0 && minutes <= 0 && seconds <= 0; }
};
GiftWait WaitLeft(std::int64_t lastTicks, int hours, std::int64_t nowTicks);

// A friend may be sent a gift from the gifts tab or the selection popup (or asked for one) when
// its last one is 24 hours or more ago; from a friend row when it is 12 hours or more ago.
inline constexpr int kDailyGiftHours = 24;
inline constexpr int kFriendRowGiftHours = 12;
bool MaySend(const engine::SettingsStore& settings, const PlayerFriend& f, bool request, std::int64_t nowTicks);
std::vector<PlayerFriend> Sendable(const engine::SettingsStore& settings, const std::vector<PlayerFriend>& friends,
                                   bool request, std::int64_t nowTicks);

// The gift record for one friend, from this sender.
Gift MakeGift(GiftSource source, const std::string& senderId, const std::string& senderName,
              const std::string& targetId);

}  // namespace ludo
