#pragma once

// What the player does with friends through the backend: the friend-request handshake, removing a
// friend, gifts sent and asked for, challenges and their acceptance, invitations into a private
// room, and an invitation to the game redeemed by a newcomer. Every call goes through a named server
// function that the backend turns into a push message for the friend; answers come on the main
// thread and end in a toast where the player must know.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Task.h"
#include "engine/time/WallClock.h"
#include "game/account/Social.h"
#include "game/core/state/Enums.h"
#include "game/social/GiftCollector.h"
#include "game/social/Gifts.h"

namespace ludo {

class Config;
struct BidCard;
class GameManager;
class PushManager;
namespace services {
class BackendService;
}

class FriendActions {
public:
    FriendActions(engine::Engine& engine, services::BackendService* backend, PushManager* push, GameManager& state,
                  std::shared_ptr<const Config> config, std::shared_ptr<const engine::WallClock> clock,
                  std::uint64_t seed = 0);
    ~FriendActions();
    FriendActions(const FriendActions&) = delete;
    FriendActions& operator=(const FriendActions&) = delete;

    // The one instance of the app, for the screens (null in tests that build none).
    static FriendActions* Instance();

    // The friend list and the inbox as the push handler keeps them (empty without one).
    const std::vector<PlayerFriend>& Friends() const;
    std::vector<InboxMessage>& Inbox();
    PushManager* push() { return push_; }
    GiftCollector& gifts() { return collector_; }
    const engine::WallClock& clock() const { return *clock_; }
    // The catalogues given, or the loaded ones (they load after the app starts).
    const Config* config() const;
    engine::Platform& platform() { return engine_.platform(); }
    std::string OwnId() const;

    // Friend requests.
    void SendFriendRequest(const std::string& accountId);
    // Adds the requester, then tells it ("FriendAdded") and reloads the list; done(added) after the
    // answer to "FriendAdded" (or the failed add, which shows "Already in Friend list").
    void AcceptFriendRequest(const std::string& requesterId, std::function<void(bool)> done = {});
    // The requester's entry leaves the inbox kept in memory (the stored one keeps it).
    void RejectFriendRequest(const std::string& requesterId);
    void RemoveFriend(const PlayerFriend& f, std::function<void(bool)> done = {});

    // Gifts: one record per friend, sent in one call; the send times are stored on success.
    void SendGifts(const std::vector<PlayerFriend>& friends, GiftSource source, std::function<void(bool)> done = {});
    // The friend row's gift: the wait left, or the gift sent (false while the wait runs).
    GiftWait FriendRowWait(const std::string& friendId) const;
    bool SendFriendRowGift(const PlayerFriend& f, std::function<void(bool)> done = {});

    // Challenges and invitations. ChallengeFriend uses the current mode; AcceptChallenge tells the
    // challenger 3 seconds later; InviteFriend asks a friend into the own private room.
    void ChallengeFriend(const PlayerFriend& f, int region);
    void AcceptChallenge(const PlayerFriend& f, const std::string& room, int region, GameMode mode);
    void InviteFriend(const PlayerFriend& f, const std::string& roomCode);
    // A newcomer names the friend whose invitation brought it: both become friends and the friend
    // is rewarded once (the backend refuses a second redemption).
    void RedeemInvite(const std::string& inviterId, std::function<void(bool)> done = {});

    // The inviter an install came through (the store's referrer, or `ludo --invited-by`): redeemed
    // at the next login, then forgotten (also when the backend refuses it: once is all there is).
    static constexpr std::string_view kInvitedByKey = "INVITED_BY";
    void RedeemStoredInvite();

    // The texts of the share buttons: the store link and the invitation messages.
    std::string StoreLink() const;
    std::string ShareText(bool whatsApp) const;
    std::string RoomShareText(const std::string& roomCode) const;

    // How long AcceptChallenge waits before telling the challenger.
    double acceptDelay = 3.0;

private:
    void Call(const std::string& function, const std::string& params, std::function<void(bool ok)> done);
    engine::Task After(double seconds, std::function<void()> step);
    const BidCard* Card(int region) const;
    std::string OwnName() const;

    engine::Engine& engine_;
    services::BackendService* backend_;
    PushManager* push_;
    GameManager& state_;
    std::shared_ptr<const Config> config_;
    std::shared_ptr<const engine::WallClock> clock_;
    std::unique_ptr<match::RandomSource> random_;
    GiftCollector collector_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ludo
