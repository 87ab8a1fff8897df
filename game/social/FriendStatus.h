#pragma once

// What a friend row says about its friend: online, or how long ago it was last seen; the level
// shown; whether the name filter keeps the row; which avatar stands for the friend.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/account/Social.h"

namespace ludo {

// " is Online" when online; offline, by the time since `LastSeen` (elapsedMs; nullopt when the
// friend was never seen): "Last seen earlier today" from 12 to 24 hours, "Last seen N hours ago"
// from 2 to 12, "Last seen N hour ago" between 1 and 2 (N the hours rounded), "Last seen N Minutes
// ago" below 1 hour (N the minutes, nothing for 0), else "".
std::string FriendStatusText(bool online, std::optional<std::int64_t> elapsedMs);
// The row's text for a friend at `nowMs` (UTC milliseconds).
std::string FriendStatusText(const PlayerFriend& f, std::int64_t nowMs);

// "2025-05-01T12:00:00.000Z" or "...:00Z" as UTC milliseconds; nullopt when it does not read.
std::optional<std::int64_t> ParseUtcMs(std::string_view iso);
std::string FormatUtc(std::int64_t ms);

// The level a row shows: the friend's, 1 when it is 0 or less.
inline int ShownLevel(int rank) { return rank > 0 ? rank : 1; }
// The filter keeps rows whose name holds the filter's letters, whatever their case; an empty
// filter keeps every named row.
bool FilterKeeps(std::string_view name, std::string_view filter);
// The catalogue avatar stands for the friend when its number is 0 or more or it has no picture
// address; otherwise its picture is downloaded.
inline bool UsesCatalogueAvatar(const PlayerFriend& f) { return f.mAvatar >= 0 || f.mAvatarUrl.empty(); }

}  // namespace ludo
