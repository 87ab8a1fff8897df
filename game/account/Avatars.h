#pragma once

// The player's ownership of catalogue avatars and frames (Config::customAvatars,
// Config::customAvatarFrames), one record per catalogue index. Stored whole.

#include <string>
#include <string_view>
#include <vector>

#include "game/account/Json.h"

namespace ludo {

struct UserAvatar {
    int id = 0;  // catalogue index
    bool isRevealed = false;
    bool isLocked = true;
    int price = 15;
    bool InUse(int avatarIndex) const { return id == avatarIndex; }
};

struct UserAvatarFrame {
    int id = 0;  // catalogue index
    bool isRevealed = false;
    bool isLocked = true;
    int price = 10;
    bool InUse(int avatarFrameIndex) const { return id == avatarFrameIndex; }
};

// Stored form: {id, isRevealed, isLocked, price, InUse}; InUse is written against the equipped
// index and ignored when read.
Json ToJson(const UserAvatar& avatar, int avatarIndex);
Json ToJson(const UserAvatarFrame& frame, int avatarFrameIndex);
engine::Status ReadStored(const Json& j, UserAvatar& out, JsonFields& fields);
engine::Status ReadStored(const Json& j, UserAvatarFrame& out, JsonFields& fields);

std::string WriteAvatarList(const std::vector<UserAvatar>& avatars, int avatarIndex);
std::string WriteFrameList(const std::vector<UserAvatarFrame>& frames, int avatarFrameIndex);
engine::StatusOr<std::vector<UserAvatar>> ReadAvatarList(std::string_view text);
engine::StatusOr<std::vector<UserAvatarFrame>> ReadFrameList(std::string_view text);

}  // namespace ludo
