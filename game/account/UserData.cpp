/*
 * Flattens user-data records to key and text, and rebuilds them; a single non-text member rejects
 * the whole object.
 */
#include "game/account/UserData.h"

namespace ludo {

Json UserDataToJson(const UserData& data) {
    Json j = Json::object();
    for (const auto& [key, record] : data) j[key] = record.Value;
    return j;
}

std::optional<UserData> UserDataFromJson(const Json& j, std::string* error) {
    if (!j.is_object()) {
        if (error) *error = "user data must be a JSON object";
        return std::nullopt;
    }
    UserData data;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!it.value().is_string()) {
            if (error) *error = "user data " + it.key() + " must be a text";
            return std::nullopt;
        }
        // The new record keeps its defaults, time 0 and Public, so a round trip loses both
        // original values.
        data[it.key()].Value = it.value().get<std::string>();
    }
    return data;
}

}  // namespace ludo
