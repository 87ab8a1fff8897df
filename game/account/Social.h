#pragma once

// The social records of the player's data: a friend as the friend list and the inbox keep it, and
// an inbox entry. Their JSON forms hold the stored fields in the order below.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/status/Status.h"
#include "game/core/state/Enums.h"

namespace ludo {

struct PlayerFriend {
    std::string mId;  // the friend's backend account id
    std::string mName;
    std::string FacebookId;
    bool isOnline = false;
    int mAvatar = 0;
    std::string mAvatarUrl;
    int mFrame = 0;
    int mRank = 1;         // the friend's level
    std::string LastSeen;  // ISO 8601 UTC, "" when never seen
};

struct InboxMessage {
    int Id = 0;  // unique within the inbox
    std::string mSender;
    PlayerFriend mFriend;
    std::string mMessage;
    InboxEvent Action = InboxEvent::AcceptFriendRequest;
    std::string mGiftId;  // a gift entry: the backend's id of the gift, which is collected once
};

// The friend's public records as the backend lists them ("PLAYER_NAME", "AVATAR_INDEX", ...).
PlayerFriend FriendFromData(const std::string& accountId, const std::map<std::string, std::string>& data);
// A friend counts as online when its "PLAYER_ONLINE" is "TRUE" and was written less than 180 s
// before `nowMs` (a device that stopped without saying so drops out by itself).
bool PresenceFresh(std::string_view value, std::int64_t updatedMs, std::int64_t nowMs);

// "INBOX_MESSAGES": a JSON array of entries. Reading refuses a malformed text (invalid_argument).
std::string WriteInbox(const std::vector<InboxMessage>& inbox);
engine::StatusOr<std::vector<InboxMessage>> ReadInbox(const std::string& text);
// One more than the highest id held, or 1 for an empty inbox.
int NextInboxId(const std::vector<InboxMessage>& inbox);

// The gifts this device granted, by the backend's gift id: a JSON list of texts, newest last, in the
// local key "GRANTED_GIFTS" (written in the same save as each grant). A malformed text reads empty.
inline constexpr std::string_view kGrantedGiftsKey = "GRANTED_GIFTS";
inline constexpr std::size_t kGrantedGiftsKept = 512;
std::vector<std::string> ReadGrantedGifts(const std::string& text);
std::string WriteGrantedGifts(const std::vector<std::string>& ids);

}  // namespace ludo
