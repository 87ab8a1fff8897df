#pragma once

// A player's user data as the backend keeps it: text values under upper-case keys.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "game/account/Json.h"

namespace ludo {

enum class UserDataPermission : int { Public = 0, Private = 1 };

struct UserDataRecord {
    std::string Value;
    std::int64_t LastUpdated = 0;  // last update on the backend, UTC ticks; 0 when unknown
    UserDataPermission Permission = UserDataPermission::Public;
};

using UserData = std::map<std::string, UserDataRecord, std::less<>>;

// JSON form: an object of key -> value text (what an upload sends). Reading needs every member to
// be a text; times and permissions are not part of this form.
Json UserDataToJson(const UserData& data);
engine::StatusOr<UserData> UserDataFromJson(const Json& j);

}  // namespace ludo
