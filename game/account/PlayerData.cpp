/*
 * Gives typed access to the text records in data. Integer getters go through IntOr and
 * ParseDecimalInt, setters through SetInt and UpdateOrAddUserData, so the dictionary is the single
 * place where these values live.
 */
#include "game/account/PlayerData.h"

#include <charconv>

namespace ludo {

std::optional<int> ParseDecimalInt(std::string_view text) {
    // std::from_chars takes a minus but no plus, so one leading plus is dropped first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Parsing must reach the end: "12a" is refused, as are "+" alone and numbers beyond int.
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

std::string PlayerData::GetKeyValue(std::string_view key) const {
    auto it = data.find(key);
    return it == data.end() ? std::string() : it->second.Value;
}

void PlayerData::UpdateOrAddUserData(std::string_view key, std::string_view value) {
    auto it = data.find(key);
    if (it == data.end()) it = data.emplace(std::string(key), UserDataRecord{}).first;
    it->second.Value = std::string(value);
}

std::string PlayerData::PlayerName() const {
    std::string name = GetKeyValue(StoredKeys::PLAYER_NAME_KEY);
    return name.size() > 2 ? name : std::string();
}

int PlayerData::IntOr(std::string_view key, int defaultValue) const {
    auto it = data.find(key);
    if (it == data.end()) return defaultValue;
    return ParseDecimalInt(it->second.Value).value_or(defaultValue);
}

void PlayerData::SetInt(std::string_view key, int value) {
    UpdateOrAddUserData(key, std::to_string(value));
}

}  // namespace ludo
