#include "game/social/FriendActions.h"

#include <spdlog/spdlog.h>

#include <nlohmann/json.hpp>
#include <random>

#include "game/account/login/PushManager.h"
#include "game/core/config/Config.h"
#include "game/core/config/StaticDataController.h"
#include "game/core/state/GameManager.h"
#include "game/core/ui/Events.h"
#include "services/backend/BackendService.h"

namespace ludo {

namespace {

FriendActions* instance = nullptr;
const std::vector<PlayerFriend> kNoFriends;
std::vector<InboxMessage> noInbox;

std::uint64_t SeedOr(std::uint64_t seed) {
    return seed ? seed : (std::uint64_t{std::random_device{}()} << 32) | std::random_device{}();
}

}  // namespace

FriendActions::FriendActions(engine::Engine& engine, services::BackendService* backend, PushManager* push,
                             GameManager& state, std::shared_ptr<const Config> config,
                             std::shared_ptr<const engine::WallClock> clock, std::uint64_t seed)
    : engine_(engine),
      backend_(backend),
      push_(push),
      state_(state),
      config_(std::move(config)),
      clock_(clock ? std::move(clock) : std::make_shared<engine::SystemWallClock>()),
      random_(std::make_unique<match::SeededRandom>(SeedOr(seed))),
      collector_(state.PlayerData, [this] { return this->config(); }, backend, push, *random_) {
    instance = this;
    if (push_)
        push_->onStarted = [this] {
            collector_.ResumePending();
            RedeemStoredInvite();
        };
    if (push_)
        push_->onInviteReward = [this](const std::string& giftId, const std::string&) {
            collector_.CollectInviteReward(giftId, [](CollectOutcome o) {
                if (o == CollectOutcome::Granted)
                    Events::RequestToast.Call("A friend you invited joined! +" +
                                              std::to_string(Config::rewardCoinsForFriendInvite) + " coins");
            });
        };
}

FriendActions::~FriendActions() {
    *alive_ = false;
    engine_.scheduler().StopAll(this);
    if (push_) push_->onInviteReward = nullptr;
    if (push_) push_->onStarted = nullptr;
    if (instance == this) instance = nullptr;
}

FriendActions* FriendActions::Instance() { return instance; }

const std::vector<PlayerFriend>& FriendActions::Friends() const { return push_ ? push_->mFriendsList : kNoFriends; }
std::vector<InboxMessage>& FriendActions::Inbox() { return push_ ? push_->mMessageList : noInbox; }
std::string FriendActions::OwnId() const { return backend_ ? backend_->accountId() : std::string(); }
std::string FriendActions::OwnName() const { return state_.PlayerData.PlayerName(); }

const Config* FriendActions::config() const {
    if (config_) return config_.get();
    auto* holder = StaticDataController::Instance();
    return holder ? holder->mConfig.get() : nullptr;
}

const BidCard* FriendActions::Card(int region) const {
    const Config* c = config();
    if (!c || region < 0 || region >= static_cast<int>(c->bidCards.size())) return nullptr;
    return &c->bidCards[static_cast<std::size_t>(region)];
}

engine::Task FriendActions::After(double seconds, std::function<void()> step) {
    co_await engine::WaitSeconds(seconds);
    step();
}

void FriendActions::Call(const std::string& function, const std::string& params, std::function<void(bool)> done) {
    if (!backend_) {
        if (done) done(false);
        return;
    }
    backend_->CallFunction(function, params,
                           [function, done = std::move(done), alive = std::weak_ptr<bool>(alive_)](
                               engine::StatusOr<std::string> r) {
                               if (!alive.lock()) return;
                               if (!r.ok()) spdlog::warn("{}: {}", function, r.status().ToString());
                               if (done) done(r.ok());
                           });
}

void FriendActions::SendFriendRequest(const std::string& accountId) {
    for (const auto& f : Friends())
        if (f.mId == accountId) return Events::RequestToast.Call("Already in Friend list");
    const nlohmann::ordered_json params = {{"TargetId", accountId}, {"Body", OwnName() + " Sent you Friend Request"}};
    Call("AddFriend", params.dump(), [](bool ok) {
        if (ok) Events::RequestToast.Call("Friend request sent");
    });
}

void FriendActions::AcceptFriendRequest(const std::string& requesterId, std::function<void(bool)> done) {
    if (!backend_) {
        if (done) done(false);
        return;
    }
    backend_->AddFriend(requesterId, [this, requesterId, done, alive = std::weak_ptr<bool>(alive_)](engine::Status s) {
        if (!alive.lock()) return;
        if (!s.ok()) {
            spdlog::warn("Error adding friend: {}", s.ToString());
            Events::RequestToast.Call("Already in Friend list");
            if (done) done(false);
            return;
        }
        const nlohmann::ordered_json params = {{"TargetId", requesterId},
                                               {"Body", OwnName() + " Accepted your friend request!"}};
        if (push_) push_->LoadFriendList();
        Call("FriendAdded", params.dump(), [done](bool) {
            if (done) done(true);
        });
    });
}

void FriendActions::RejectFriendRequest(const std::string& requesterId) {
    auto& inbox = Inbox();
    std::erase_if(inbox, [&](const InboxMessage& m) {
        return m.mSender == requesterId && m.Action == InboxEvent::AcceptFriendRequest;
    });
    // Kept at once: an answered request must not come back after a restart.
    if (push_) push_->StoreInbox();
}

void FriendActions::RemoveFriend(const PlayerFriend& f, std::function<void(bool)> done) {
    if (!backend_) return;
    backend_->RemoveFriend(f.mId, [this, done, alive = std::weak_ptr<bool>(alive_)](engine::Status s) {
        if (!alive.lock()) return;
        if (s.ok()) {
            Events::RequestToast.Call("Friend successfully Removed");
            // The list the pages are built from follows, or the next rebuild shows the friend again.
            if (push_) push_->LoadFriendList();
        } else {
            spdlog::warn("Error removing friend: {}", s.ToString());
        }
        if (done) done(s.ok());
    });
}

void FriendActions::SendGifts(const std::vector<PlayerFriend>& friends, GiftSource source,
                              std::function<void(bool)> done) {
    if (friends.empty()) return;
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    std::vector<std::string> targets;
    for (const auto& f : friends) {
        list.push_back(ToJson(MakeGift(source, OwnId(), OwnName(), f.mId)));
        targets.push_back(f.mId);
    }
    const nlohmann::ordered_json params = {{"Data", list}};
    Call("SendGift", params.dump(), [this, source, targets, done](bool ok) {
        if (ok) {
            // Stamped only on success, so a failed send may be tried again at once.
            const std::string now = std::to_string(clock_->UtcTicks());
            PlayerData::SaveBatch batch(state_.PlayerData);
            for (const auto& id : targets)
                state_.PlayerData.SetLocal(source == GiftSource::Request ? LastGiftRequestKey(id) : LastGiftKey(id),
                                           now);
        }
        if (done) done(ok);
    });
}

GiftWait FriendActions::FriendRowWait(const std::string& friendId) const {
    if (!state_.PlayerData.localStore()) return {};
    const std::int64_t now = clock_->UtcTicks();
    const std::int64_t last = LastSentTicks(*state_.PlayerData.localStore(), LastGiftKey(friendId), now,
                                            kFriendRowGiftHours);
    return WaitLeft(last, kFriendRowGiftHours, now);
}

bool FriendActions::SendFriendRowGift(const PlayerFriend& f, std::function<void(bool)> done) {
    const GiftWait wait = FriendRowWait(f.mId);
    if (!wait.over()) {
        Events::RequestToast.Call("Wait " + std::to_string(wait.hours) + "h " + std::to_string(wait.minutes) + "m " +
                                  std::to_string(wait.seconds) + "s to resend the gift to " + f.mName);
        return false;
    }
    SendGifts({f}, GiftSource::FriendRow, [done](bool ok) {
        if (ok) Events::RequestToast.Call("Gift sent to friends");
        if (done) done(ok);
    });
    return true;
}

void FriendActions::ChallengeFriend(const PlayerFriend& f, int region) {
    const BidCard* card = Card(region);
    const nlohmann::ordered_json params = {
        {"TargetId", f.mId},
        {"Body", OwnName() + " Challenged you in " + (card ? card->mName : std::string())},
        {"Region", region},
        {"Mode", static_cast<int>(state_.Mode)}};
    Call("SendChallenge", params.dump(), [name = f.mName](bool ok) {
        if (ok) Events::RequestToast.Call("Challenge Was sent!\n Let's wait for " + name + "'s reply");
    });
}

void FriendActions::AcceptChallenge(const PlayerFriend& f, const std::string& room, int region, GameMode mode) {
    engine_.scheduler().Start(After(acceptDelay,
                                    [this, f, room, region, mode] {
                                        const BidCard* card = Card(region);
                                        const nlohmann::ordered_json params = {
                                            {"TargetId", f.mId},
                                            {"Body", OwnName() + " Accepted your Challenge in " +
                                                         (card ? card->mName : std::string())},
                                            {"RoomID", room},
                                            {"Region", region},
                                            {"Mode", static_cast<int>(mode)}};
                                        Call("ChallengeAccepted", params.dump(), [name = f.mName](bool ok) {
                                            if (!ok) Events::RequestToast.Call(name + " Can't Play right now");
                                        });
                                    }),
                              this);
}

void FriendActions::InviteFriend(const PlayerFriend& f, const std::string& roomCode) {
    const nlohmann::ordered_json params = {{"TargetId", f.mId},
                                           {"Body", OwnName() + " invited you to play!"},
                                           {"RoomID", roomCode},
                                           {"Region", 0},
                                           {"Mode", static_cast<int>(state_.Mode)}};
    Call("InviteFriend", params.dump(), [name = f.mName](bool ok) {
        if (ok) Events::RequestToast.Call("Challenge Was sent!\n Let's wait for " + name + "'s reply");
    });
}

void FriendActions::RedeemInvite(const std::string& inviterId, std::function<void(bool)> done) {
    const nlohmann::ordered_json params = {{"InviterId", inviterId}};
    Call("RedeemInvite", params.dump(), [this, done](bool ok) {
        if (ok && push_) push_->LoadFriendList();
        if (done) done(ok);
    });
}

void FriendActions::RedeemStoredInvite() {
    engine::SettingsStore* store = state_.PlayerData.localStore();
    if (!store || !backend_) return;
    const std::string inviter = store->GetString(kInvitedByKey, "");
    if (inviter.empty()) return;
    const nlohmann::ordered_json params = {{"InviterId", inviter}};
    backend_->CallFunction("RedeemInvite", params.dump(),
                           [this, alive = std::weak_ptr<bool>(alive_)](engine::StatusOr<std::string> r) {
                               if (!alive.lock()) return;
                               // Offline: tried again at the next login; answered (yes or no): done.
                               if (!r.ok() && r.status().code() != engine::StatusCode::kRejected) return;
                               if (!r.ok()) spdlog::info("Invitation not redeemed: {}", r.status().ToString());
                               state_.PlayerData.DeleteLocal(kInvitedByKey);
                               if (r.ok() && push_) push_->LoadFriendList();
                           });
}

std::string FriendActions::StoreLink() const {
    const Config* c = config();
    std::string link = c ? c->StorePageAddress : std::string();
    if (auto at = link.find("{0}"); at != std::string::npos) link.replace(at, 3, c->AndroidPackageName);
    // The inviter rides along as the install's referrer, so the newcomer's first login can redeem.
    if (!OwnId().empty()) link += "&referrer=" + OwnId();
    return link;
}

std::string FriendActions::ShareText(bool whatsApp) const {
    const std::string product = config() && !config()->notificationTitle.empty() ? config()->notificationTitle : "Ludo";
    return (whatsApp ? "Let's Play " : "Come Play ") + product + " with me!\n" + StoreLink() + "\n";
}

std::string FriendActions::RoomShareText(const std::string& roomCode) const {
    const std::string product = config() && !config()->notificationTitle.empty() ? config()->notificationTitle : "Ludo";
    return "Let's play " + product + " with me. My ROOM CODE is: " + roomCode + "\nTap on link below to Download it:\n";
}

}  // namespace ludo
