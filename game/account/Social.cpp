#include "game/account/Social.h"

#include <map>
#include <nlohmann/json.hpp>

#include "game/account/PlayerData.h"
#include "game/account/StoredKeys.h"

namespace ludo {

using nlohmann::ordered_json;

PlayerFriend FriendFromData(const std::string& accountId, const std::map<std::string, std::string>& data) {
    auto text = [&](std::string_view key) {
        auto it = data.find(std::string(key));
        return it == data.end() ? std::string() : it->second;
    };
    PlayerFriend f;
    f.mId = accountId;
    f.mName = text(StoredKeys::PLAYER_NAME_KEY);
    f.FacebookId = text(StoredKeys::FACEBOOK_ID_KEY);
    f.mAvatar = ParseDecimalInt(text(StoredKeys::AVATAR_INDEX_KEY)).value_or(0);
    f.mAvatarUrl = text(StoredKeys::PLAYER_AVATAR_URL_KEY);
    f.mFrame = ParseDecimalInt(text(StoredKeys::AVATAR_FRAME_INDEX_KEY)).value_or(0);
    f.mRank = ParseDecimalInt(text(StoredKeys::PLAYER_LEVEL_KEY)).value_or(1);
    f.isOnline = text(StoredKeys::PLAYER_ONLINE_KEY) == "TRUE";
    return f;
}

bool PresenceFresh(std::string_view value, std::int64_t updatedMs, std::int64_t nowMs) {
    constexpr std::int64_t kFreshMs = 180'000;
    return value == "TRUE" && nowMs - updatedMs < kFreshMs;
}

namespace {

ordered_json FriendJson(const PlayerFriend& f) {
    return {{"mId", f.mId},           {"mName", f.mName},           {"FacebookId", f.FacebookId},
            {"isOnline", f.isOnline}, {"mAvatar", f.mAvatar},       {"mAvatarUrl", f.mAvatarUrl},
            {"mFrame", f.mFrame},     {"mRank", f.mRank},           {"LastSeen", f.LastSeen}};
}

template <typename T>
bool Take(const nlohmann::json& j, const char* key, T& out) {
    auto it = j.find(key);
    if (it == j.end()) return true;  // absent: the default stays
    try {
        out = it->get<T>();
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

}  // namespace

std::string WriteInbox(const std::vector<InboxMessage>& inbox) {
    ordered_json list = ordered_json::array();
    for (const auto& m : inbox)
        list.push_back({{"Id", m.Id},
                        {"mSender", m.mSender},
                        {"mFriend", FriendJson(m.mFriend)},
                        {"mMessage", m.mMessage},
                        {"Action", static_cast<int>(m.Action)},
                        {"mGiftId", m.mGiftId}});
    return list.dump();
}

engine::StatusOr<std::vector<InboxMessage>> ReadInbox(const std::string& text) {
    auto list = nlohmann::json::parse(text, nullptr, false);
    if (list.is_discarded() || !list.is_array()) return engine::Status::InvalidArgument("inbox: not a JSON array");
    std::vector<InboxMessage> inbox;
    for (const auto& entry : list) {
        if (!entry.is_object()) return engine::Status::InvalidArgument("inbox: an entry is not an object");
        InboxMessage m;
        int action = 101;
        bool ok = Take(entry, "Id", m.Id) && Take(entry, "mSender", m.mSender) && Take(entry, "mMessage", m.mMessage) &&
                  Take(entry, "Action", action) && Take(entry, "mGiftId", m.mGiftId);
        if (auto f = entry.find("mFriend"); ok && f != entry.end() && f->is_object())
            ok = Take(*f, "mId", m.mFriend.mId) && Take(*f, "mName", m.mFriend.mName) &&
                 Take(*f, "FacebookId", m.mFriend.FacebookId) && Take(*f, "isOnline", m.mFriend.isOnline) &&
                 Take(*f, "mAvatar", m.mFriend.mAvatar) && Take(*f, "mAvatarUrl", m.mFriend.mAvatarUrl) &&
                 Take(*f, "mFrame", m.mFriend.mFrame) && Take(*f, "mRank", m.mFriend.mRank) &&
                 Take(*f, "LastSeen", m.mFriend.LastSeen);
        if (!ok || action < 101 || action > 103)
            return engine::Status::InvalidArgument("inbox: entry " + std::to_string(inbox.size()) + " is malformed");
        m.Action = static_cast<InboxEvent>(action);
        inbox.push_back(std::move(m));
    }
    return inbox;
}

int NextInboxId(const std::vector<InboxMessage>& inbox) {
    int highest = 0;
    for (const auto& m : inbox) highest = std::max(highest, m.Id);
    return highest + 1;
}

std::vector<std::string> ReadGrantedGifts(const std::string& text) {
    auto list = nlohmann::json::parse(text, nullptr, false);
    std::vector<std::string> ids;
    if (!list.is_array()) return ids;
    for (const auto& id : list)
        if (id.is_string()) ids.push_back(id.get<std::string>());
    return ids;
}

std::string WriteGrantedGifts(const std::vector<std::string>& ids) {
    const std::size_t from = ids.size() > kGrantedGiftsKept ? ids.size() - kGrantedGiftsKept : 0;
    return nlohmann::json(std::vector<std::string>(ids.begin() + static_cast<std::ptrdiff_t>(from), ids.end())).dump();
}

}  // namespace ludo
