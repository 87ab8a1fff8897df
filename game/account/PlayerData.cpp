#include "game/account/PlayerData.h"

#include <charconv>
#include <nlohmann/json.hpp>

namespace ludo {

std::optional<int> ParseDecimalInt(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

bool PlayerData::IsPrivateKey(std::string_view key) {
    // The granted purchases name store transactions: the owner's business only.
    return key == StoredKeys::UNIQUE_IDENTIFIER_KEY || key == StoredKeys::FACEBOOK_TOKEN_KEY ||
           key == StoredKeys::APPLE_TOKEN_KEY || key == StoredKeys::GRANTED_PURCHASES_KEY;
}

engine::SettingsStore* PlayerData::StoreFor(std::string_view key) const {
    // Tokens open accounts: their device copy lives in the protected store or nowhere.
    if (key == StoredKeys::FACEBOOK_TOKEN_KEY || key == StoredKeys::APPLE_TOKEN_KEY) return secrets_;
    return local_;
}

std::string PlayerData::GetKeyValue(std::string_view key) const {
    if (auto it = data.find(key); it != data.end()) return it->second.Value;
    if (engine::SettingsStore* store = StoreFor(key); store && store->HasKey(key)) return store->GetString(key);
    return {};
}

std::optional<std::string> PlayerData::LocalFirst(std::string_view key) const {
    if (engine::SettingsStore* store = StoreFor(key); store && store->HasKey(key)) return store->GetString(key);
    if (auto it = data.find(key); it != data.end()) return it->second.Value;
    return std::nullopt;
}

std::set<std::string, std::less<>> PlayerData::Pending() const {
    std::set<std::string, std::less<>> keys;
    if (!local_) return keys;
    auto list = nlohmann::json::parse(local_->GetString(kPendingUploadKey, "[]"), nullptr, false);
    if (!list.is_array()) return keys;
    for (const auto& key : list)
        if (key.is_string()) keys.insert(key.get<std::string>());
    return keys;
}

void PlayerData::SetPending(const std::set<std::string, std::less<>>& keys) {
    if (!local_) return;
    nlohmann::json list = nlohmann::json::array();
    for (const auto& key : keys) list.push_back(key);
    local_->SetString(kPendingUploadKey, list.dump());
}

void PlayerData::UpdateOrAddUserData(std::string_view key, std::string_view value) {
    auto it = data.find(key);
    if (it == data.end()) it = data.emplace(std::string(key), UserDataRecord{}).first;
    it->second.Value = std::string(value);
    if (IsPrivateKey(key)) it->second.Permission = UserDataPermission::Private;
    if (!local_) return;
    if (engine::SettingsStore* store = StoreFor(key)) store->SetString(key, value);
    auto pending = Pending();
    if (pending.insert(std::string(key)).second) SetPending(pending);
    // A failed save keeps the change pending in the store, which retries it (docs/status.md);
    // value and upload mark go in the same save, so neither outlives the other.
    SaveLocal();
    if (secrets_ && StoreFor(key) == secrets_) (void)secrets_->Save();
}

void PlayerData::SaveLocal() {
    if (local_ && batchDepth_ == 0) (void)local_->Save();
}

std::vector<std::string> PlayerData::PendingUpload() const {
    std::vector<std::string> keys;
    for (const auto& key : Pending())
        if (data.contains(key)) keys.push_back(key);
    return keys;
}

std::vector<std::string> PlayerData::WaitingKeys() const {
    auto keys = Pending();
    return {keys.begin(), keys.end()};
}

void PlayerData::MarkUploaded(std::string_view key, std::string_view value) {
    auto it = data.find(key);
    if (it != data.end() && it->second.Value != value) return;  // changed meanwhile: send again
    auto pending = Pending();
    if (auto p = pending.find(key); p != pending.end()) {
        pending.erase(p);
        SetPending(pending);
        (void)local_->Save();
    }
}

void PlayerData::InitialUserData(std::int64_t nowTicks) {
    SetCoins(10000);
    SetInt(StoredKeys::FORTUNE_WHEEL_SPIN_KEY, 0);
    SetInt(StoredKeys::TOTAL_EARNINGS_KEY, 0);
    UpdateOrAddUserData(StoredKeys::CHAT_KEY, "");
    UpdateOrAddUserData(StoredKeys::EMOJI_KEY, "");
    SetAvatarIndex(0);
    SetPawnIndex(0);
    SetDiceIndex(0);
    SetPlayerLevel(1);
    SetInt(StoredKeys::GAMES_PLAYED_KEY, 0);
    SetInt(StoredKeys::TWO_PLAYER_WINS_KEY, 0);
    SetInt(StoredKeys::FOUR_PLAYER_WINS_KEY, 0);
    UpdateOrAddUserData(StoredKeys::FORTUNE_WHEEL_LAST_FREE_TIME_KEY, std::to_string(nowTicks));
    if (local_) {
        local_->SetString(StoredKeys::TITLE_FIRST_LOGIN_KEY, "NO");
        (void)local_->Save();
    }
}

std::string PlayerData::PlayerName() const {
    std::string name = GetKeyValue(StoredKeys::PLAYER_NAME_KEY);
    return name.size() > 2 ? name : std::string();
}

int PlayerData::IntOr(std::string_view key, int defaultValue) const {
    auto text = LocalFirst(key);
    if (!text) return defaultValue;
    return ParseDecimalInt(*text).value_or(defaultValue);
}

void PlayerData::SetInt(std::string_view key, int value) {
    UpdateOrAddUserData(key, std::to_string(value));
}

}  // namespace ludo
