#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "game/account/Social.h"
#include "game/core/state/GameManager.h"
#include "services/Services.h"
#include "services/push/PushService.h"

namespace ludo {

// Turns the backend's push messages into what the player sees: friend presence, inbox entries
// (friend requests, gifts, gift requests) and the requests for the popups of challenges and
// invitations. Started after each login; holds the friend list it checks senders against.
class PushManager {
public:
    PushManager(engine::Engine& engine, services::Services services, GameManager& state);
    ~PushManager();

    // After a login: the friend list, the device token, the delivery.
    void Start();
    void Stop();

    // One message, as delivered (public for tests and tools that replay messages).
    void Handle(const services::PushMessage& message);

    std::vector<PlayerFriend> mFriendsList;
    std::vector<InboxMessage> mMessageList;
    void LoadFriendList();
    void StoreInbox();

    // A friend this player invited joined the game: the reward's gift id (collected by the social
    // layer, once) and the newcomer's id.
    std::function<void(const std::string& giftId, const std::string& newcomer)> onInviteReward;
    // After each Start (a login): what the social layer resumes (rewards a killed run left pending).
    std::function<void()> onStarted;

private:
    PlayerFriend* FindFriend(const std::string& id);
    void Append(InboxMessage entry);
    void OnFriendRequest(const std::string& sender);

    engine::Engine& engine_;
    services::Services services_;
    GameManager& state_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ludo
