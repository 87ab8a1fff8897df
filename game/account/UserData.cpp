#include "game/account/UserData.h"

namespace ludo {

Json UserDataToJson(const UserData& data) {
    Json j = Json::object();
    for (const auto& [key, record] : data) j[key] = record.Value;
    return j;
}

engine::StatusOr<UserData> UserDataFromJson(const Json& j) {
    if (!j.is_object()) return engine::Status::InvalidArgument("user data must be a JSON object");
    UserData data;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!it.value().is_string())
            return engine::Status::InvalidArgument("user data " + it.key() + " must be a text");
        data[it.key()].Value = it.value().get<std::string>();
    }
    return data;
}

}  // namespace ludo
