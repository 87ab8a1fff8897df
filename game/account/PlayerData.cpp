#include "game/account/PlayerData.h"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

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
    SetSpins(0);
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

void PlayerData::SetCoins(int value) {
    SetInt(StoredKeys::COINS_KEY, value);
    if (auto& changed = hooks().currencyChanged) changed();
}

void PlayerData::SetGems(int value) {
    SetInt(StoredKeys::GEMS_KEY, value);
    if (auto& changed = hooks().currencyChanged) changed();
}

void PlayerData::SetSpins(int value) {
    SetInt(StoredKeys::FORTUNE_WHEEL_SPIN_KEY, value);
    if (auto& changed = hooks().spinsChanged) changed();
}

std::string PlayerData::LastFortuneTime(std::int64_t nowTicks) {
    if (auto stored = LocalFirst(StoredKeys::FORTUNE_WHEEL_LAST_FREE_TIME_KEY)) return *stored;
    constexpr std::int64_t kDayTicks = 24LL * 3600 * 10'000'000;
    const std::string first = std::to_string(nowTicks + kDayTicks);
    SetLastFortuneTime(first);
    return first;
}

bool PlayerData::OwnsPack(std::string_view packs, int index) {
    return packs.find("'" + std::to_string(index) + "'") != std::string_view::npos;
}

std::string PlayerData::LoginType() const {
    if (auto it = data.find(StoredKeys::LOGIN_TYPE_KEY); it != data.end()) return it->second.Value;
    if (local_ && local_->HasKey(StoredKeys::LOGIN_TYPE_KEY)) return local_->GetString(StoredKeys::LOGIN_TYPE_KEY);
    return "NONE";
}

std::string PlayerData::PlayerID() const {
    if (auto it = data.find(StoredKeys::UNIQUE_IDENTIFIER_KEY); it != data.end()) return it->second.Value;
    return local_ ? local_->GetString(StoredKeys::UNIQUE_IDENTIFIER_KEY) : std::string();
}

std::string PlayerData::LoginEmail() const {
    return local_ ? local_->GetString(StoredKeys::EMAIL_ID_KEY) : std::string();
}

void PlayerData::SetLoginEmail(std::string_view email) {
    if (!local_) return;
    local_->SetString(StoredKeys::EMAIL_ID_KEY, email);
    (void)local_->Save();
}

std::string PlayerData::LoginPassword() const {
    return secrets_ ? secrets_->GetString(StoredKeys::PASSWORD_KEY) : std::string();
}

void PlayerData::SetLoginPassword(std::string_view password) {
    // Only the protected store keeps it: without one the password is not kept at all.
    if (!secrets_) return;
    secrets_->SetString(StoredKeys::PASSWORD_KEY, password);
    (void)secrets_->Save();
}

namespace {

// The avatar and frame lists share their rule; only the record type and the key differ.
template <typename Record, typename Read, typename Write>
void ReadOwnedList(PlayerData& player, std::vector<Record>& out, std::string_view key, int catalogueCount,
                   Read read, Write write) {
    std::optional<std::string> stored;
    if (auto* local = player.localStore(); local && local->HasKey(key)) stored = local->GetString(key);
    else if (auto it = player.data.find(key); it != player.data.end()) stored = it->second.Value;
    bool changed = false, readable = false;
    out.clear();
    if (stored) {
        auto parsed = read(*stored);
        readable = parsed.ok();
        if (readable) out = std::move(*parsed);
        else spdlog::warn("{}: the stored list does not read ({}); made anew", key, parsed.status().ToString());
    }
    if (!readable) {
        out.clear();
        for (int i = 0; i < catalogueCount; ++i) {
            Record r;
            r.id = i;
            if (i < 4) r.isRevealed = true, r.isLocked = false;
            out.push_back(r);
        }
        changed = true;
    }
    // Entries added to the catalogue since: locked, whatever their id.
    for (int i = static_cast<int>(out.size()); i < catalogueCount; ++i) {
        Record r;
        r.id = i;
        out.push_back(r);
        changed = true;
    }
    if (changed) player.UpdateOrAddUserData(key, write(out));
}

}  // namespace

const std::vector<UserAvatar>& PlayerData::AvatarsList(int catalogueCount) {
    ReadOwnedList(*this, userAvatars, StoredKeys::AVATARS_KEY, catalogueCount, ReadAvatarList,
                  [this](const std::vector<UserAvatar>& list) { return WriteAvatarList(list, AvatarIndex()); });
    return userAvatars;
}

void PlayerData::SetAvatarsList(const std::vector<UserAvatar>& avatars) {
    userAvatars = avatars;
    UpdateOrAddUserData(StoredKeys::AVATARS_KEY, WriteAvatarList(avatars, AvatarIndex()));
}

const std::vector<UserAvatarFrame>& PlayerData::AvatarFramesList(int catalogueCount) {
    ReadOwnedList(*this, userAvatarFrames, StoredKeys::AVATAR_FRAMES_KEY, catalogueCount, ReadFrameList,
                  [this](const std::vector<UserAvatarFrame>& list) { return WriteFrameList(list, AvatarFrameIndex()); });
    return userAvatarFrames;
}

void PlayerData::SetAvatarFramesList(const std::vector<UserAvatarFrame>& frames) {
    userAvatarFrames = frames;
    UpdateOrAddUserData(StoredKeys::AVATAR_FRAMES_KEY, WriteFrameList(frames, AvatarFrameIndex()));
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
