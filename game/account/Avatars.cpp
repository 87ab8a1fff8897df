#include "game/account/Avatars.h"

namespace ludo {

namespace {
// Avatars and frames share one stored shape.
template <typename T>
Json OwnedToJson(const T& item, int equipped) {
    Json j;
    j["id"] = item.id;
    j["isRevealed"] = item.isRevealed;
    j["isLocked"] = item.isLocked;
    j["price"] = item.price;
    // Derived, not stored state: with index 3 equipped, only records whose id is 3 are written as
    // true.
    j["InUse"] = item.InUse(equipped);
    return j;
}

template <typename T>
engine::Status OwnedFromJson(T& out, JsonFields& fields) {
    fields.Int("id", out.id, true)
        .Bool("isRevealed", out.isRevealed)
        .Bool("isLocked", out.isLocked)
        .Int("price", out.price);
    return fields.status();
}
}  // namespace

Json ToJson(const UserAvatar& avatar, int avatarIndex) {
    return OwnedToJson(avatar, avatarIndex);
}
Json ToJson(const UserAvatarFrame& frame, int avatarFrameIndex) {
    return OwnedToJson(frame, avatarFrameIndex);
}
engine::Status ReadStored(const Json&, UserAvatar& out, JsonFields& fields) {
    return OwnedFromJson(out, fields);
}
engine::Status ReadStored(const Json&, UserAvatarFrame& out, JsonFields& fields) {
    return OwnedFromJson(out, fields);
}

std::string WriteAvatarList(const std::vector<UserAvatar>& avatars, int avatarIndex) {
    return WriteJsonArray(avatars, avatarIndex);
}
std::string WriteFrameList(const std::vector<UserAvatarFrame>& frames, int avatarFrameIndex) {
    return WriteJsonArray(frames, avatarFrameIndex);
}
engine::StatusOr<std::vector<UserAvatar>> ReadAvatarList(std::string_view text) {
    return ReadStoredArray<UserAvatar>(text);
}
engine::StatusOr<std::vector<UserAvatarFrame>> ReadFrameList(std::string_view text) {
    return ReadStoredArray<UserAvatarFrame>(text);
}

}  // namespace ludo
