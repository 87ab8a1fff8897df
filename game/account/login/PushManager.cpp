#include "game/account/login/PushManager.h"

#include <spdlog/spdlog.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "game/account/StoredKeys.h"
#include "game/core/ui/Events.h"
#include "services/backend/BackendService.h"

namespace ludo {

namespace {

std::int64_t UtcNowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string UtcText(std::int64_t ms) {
    const std::time_t t = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

std::string UtcNow() { return UtcText(UtcNowMs()); }

int IntOr(const nlohmann::json& data, const char* key, int fallback) {
    auto it = data.find(key);
    if (it == data.end() || !it->is_string()) return fallback;
    try {
        return std::stoi(it->get<std::string>());
    } catch (const std::exception&) {
        return fallback;
    }
}

std::string TextOr(const nlohmann::json& data, const char* key) {
    auto it = data.find(key);
    return it != data.end() && it->is_string() ? it->get<std::string>() : std::string();
}

GameMode ModeOf(int mode) { return mode >= 0 && mode <= 2 ? static_cast<GameMode>(mode) : GameMode::Classic; }

}  // namespace

PushManager::PushManager(engine::Engine& engine, services::Services services, GameManager& state)
    : engine_(engine), services_(services), state_(state) {
    auto stored = ReadInbox(engine_.settings().GetString(StoredKeys::INBOX_KEY, "[]"));
    if (stored.ok()) mMessageList = std::move(*stored);
    else spdlog::warn("The stored inbox does not read, it starts empty: {}", stored.status().ToString());
}

PushManager::~PushManager() {
    *alive_ = false;
    if (services_.push) services_.push->SetHandler({});
}

void PushManager::Start() {
    if (!services_.backend) return;
    LoadFriendList();
    if (services_.push) {
        if (std::string token = services_.push->token(); !token.empty())
            services_.backend->RegisterPushToken("desktop", token, [](engine::Status s) {
                if (!s.ok()) spdlog::warn("Push token not registered: {}", s.ToString());
            });
        services_.push->SetHandler([this](const services::PushMessage& m) { Handle(m); });
        services_.push->Connect([](engine::Status s) {
            if (!s.ok()) spdlog::warn("No push delivery: {}", s.ToString());
        });
    }
    if (onStarted) onStarted();
}

void PushManager::Stop() {
    if (services_.push) services_.push->Disconnect();
}

void PushManager::LoadFriendList() {
    services_.backend->GetFriends([this, alive = std::weak_ptr<bool>(alive_)](
                                      engine::StatusOr<std::vector<services::Friend>> friends) {
        if (!alive.lock()) return;
        if (!friends.ok()) return spdlog::warn("Friend list: {}", friends.status().ToString());
        mFriendsList.clear();
        for (const auto& f : *friends) {
            PlayerFriend pf = FriendFromData(f.accountId, f.data);
            if (pf.mName.empty()) pf.mName = f.displayName;
            if (auto at = f.updatedMs.find(std::string(StoredKeys::PLAYER_ONLINE_KEY)); at != f.updatedMs.end()) {
                pf.isOnline = PresenceFresh(f.data.at(std::string(StoredKeys::PLAYER_ONLINE_KEY)), at->second, UtcNowMs());
                // Last seen when its presence was last written: online then, or saying it left.
                pf.LastSeen = UtcText(at->second);
            }
            mFriendsList.push_back(std::move(pf));
        }
        Events::RequestUpdateFriends.Call();
    });
}

PlayerFriend* PushManager::FindFriend(const std::string& id) {
    for (auto& f : mFriendsList)
        if (f.mId == id) return &f;
    return nullptr;
}

void PushManager::StoreInbox() {
    engine_.settings().SetString(StoredKeys::INBOX_KEY, WriteInbox(mMessageList));
    (void)engine_.settings().Save();
}

void PushManager::Append(InboxMessage entry) {
    entry.Id = NextInboxId(mMessageList);
    mMessageList.push_back(std::move(entry));
    StoreInbox();
}

void PushManager::Handle(const services::PushMessage& message) {
    auto data = nlohmann::json::parse(message.customDataJson, nullptr, false);
    if (!data.is_object()) return;
    const std::string sender = TextOr(data, "SenderId"), code = TextOr(data, "MessageCode");
    if (sender.empty() || code.empty()) return;
    PlayerFriend* pal = FindFriend(sender);
    if (code == "STATUS_ONLINE" || code == "STATUS_OFFLINE") {
        if (!pal) return;
        const bool online = code == "STATUS_ONLINE";
        if (online && !pal->isOnline) Events::RequestOnlineNotification.Call(*pal);
        pal->isOnline = online;
        pal->LastSeen = UtcNow();
        Events::RequestUpdateFriends.Call();
    } else if (code == "CHALLENGE_TO_PLAY") {
        if (pal) Events::RequestChallengeNotification.Call(*pal, IntOr(data, "Region", 0), ModeOf(IntOr(data, "Mode", 0)));
    } else if (code == "CHALLENGE_ACCEPTED") {
        if (pal)
            Events::RequestChallengeAcceptedNotification.Call(*pal, TextOr(data, "RoomID"), IntOr(data, "Region", 0),
                                                              ModeOf(IntOr(data, "Mode", 0)));
    } else if (code == "FRIEND_REQUEST") {
        OnFriendRequest(sender);
    } else if (code == "FRIEND_REQUEST_ACCEPTED") {
        if (pal) return Events::RequestToast.Call("Already in Friend list");
        services_.backend->AddFriend(sender, [this, alive = std::weak_ptr<bool>(alive_)](engine::Status s) {
            if (!alive.lock()) return;
            if (s.ok()) return LoadFriendList();
            Events::RequestToast.Call("Already in Friend list");
            spdlog::warn("Adding a friend: {}", s.ToString());
        });
    } else if (code == "SEND_GIFT" || code == "SEND_GIFT_REQUEST") {
        const bool gift = code == "SEND_GIFT";
        if (!pal || (gift && !message.data.contains("GiftData"))) return;
        std::string giftId;
        if (gift) {
            auto giftData = nlohmann::json::parse(message.data.at("GiftData"), nullptr, false);
            giftId = giftData.is_object() ? TextOr(giftData, "GiftId") : std::string();
            // A gift comes once into the inbox: a message delivered again (a kill before its
            // acknowledgement) or a gift granted already adds nothing.
            for (const auto& m : mMessageList)
                if (!giftId.empty() && m.mGiftId == giftId) return;
            for (const auto& id : ReadGrantedGifts(engine_.settings().GetString(kGrantedGiftsKey, "[]")))
                if (!giftId.empty() && id == giftId) return;
        }
        Append({0, sender, *pal, gift ? "Sent you a gift!" : "Request a gift",
                gift ? InboxEvent::AcceptGift : InboxEvent::AcceptGiftRequest, giftId});
    } else if (code == "INVITE_REWARD") {
        // From a newcomer, who is a friend now: the server made them friends when it redeemed.
        auto it = message.data.find("GiftData");
        if (it == message.data.end()) return;
        auto giftData = nlohmann::json::parse(it->second, nullptr, false);
        const std::string giftId = giftData.is_object() ? TextOr(giftData, "GiftId") : std::string();
        if (giftId.empty()) return;
        LoadFriendList();
        if (onInviteReward) onInviteReward(giftId, sender);
    } else if (code == "INVITE_TO_PLAY_PRIVATE") {
        if (pal) Events::RequestPrivateGameInvitation.Call(*pal, TextOr(data, "RoomID"), ModeOf(IntOr(data, "Mode", 0)));
    }
}

void PushManager::OnFriendRequest(const std::string& sender) {
    if (FindFriend(sender)) {
        const std::string name = state_.PlayerData.PlayerName();
        nlohmann::json params = {{"TargetId", sender}, {"Body", name + " Accepted your friend request!"}};
        services_.backend->CallFunction("FriendAdded", params.dump(), [](engine::StatusOr<std::string> r) {
            if (!r.ok()) spdlog::warn("FriendAdded: {}", r.status().ToString());
        });
        return;
    }
    for (const auto& m : mMessageList)
        if (m.mSender == sender && m.Action == InboxEvent::AcceptFriendRequest) return;
    services_.backend->GetUserData(sender, {}, [this, sender, alive = std::weak_ptr<bool>(alive_)](
                                                   engine::StatusOr<services::UserData> data) {
        if (!alive.lock()) return;
        // A second request may have come while this one read the sender's data.
        for (const auto& m : mMessageList)
            if (m.mSender == sender && m.Action == InboxEvent::AcceptFriendRequest) return;
        PlayerFriend f;
        f.mId = sender;
        if (data.ok()) f = FriendFromData(sender, *data);
        else spdlog::warn("Friend request from {}: {}", sender, data.status().ToString());
        f.isOnline = false;
        Events::RequestFriendNotification.Call(f);
        Append({0, sender, f, "Sent you Friend Request", InboxEvent::AcceptFriendRequest, ""});
    });
}

}  // namespace ludo
