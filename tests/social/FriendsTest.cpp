// Friends through a real ludo-server on 127.0.0.1: two or three devices in one process, each with
// its own headless engine, settings, central state, connection, push handler and friend actions.
// They become friends and see each other's presence, send and collect gifts (once, also after a
// kill, a replayed push or a second device), challenge each other into the room "CH-" + the
// challenger's id, and invite each other into a private room.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/account/StoredKeys.h"
#include "game/account/login/PushManager.h"
#include "game/core/config/Config.h"
#include "game/core/ui/Events.h"
#include "game/economy/Wallet.h"
#include "game/social/FriendActions.h"
#include "game/social/FriendStatus.h"
#include "tests/economy/CrashableStore.h"
#include "tests/online/OnlineClients.h"
#include "tests/server/support/TestServer.h"

namespace ludo {
namespace {

using testing::Client;
using testing::CrashableStore;
using testing::RunAll;

constexpr std::int64_t kHour = 3600 * engine::kTicksPerSecond;

// One device: the online client of the room tests and the social layer on top, as the app has it.
struct Player {
    CrashableStore* store = nullptr;  // the device's settings, as a kill leaves them
    std::unique_ptr<Client> client;
    std::unique_ptr<PushManager> push;
    std::unique_ptr<FriendActions> social;

    Player(std::uint16_t port, std::shared_ptr<const Config> config, const std::string& name,
           std::shared_ptr<engine::FixedWallClock> clock, CrashableStore::Values saved = {}) {
        auto own = std::make_unique<CrashableStore>(std::move(saved));
        store = own.get();
        client = std::make_unique<Client>(port, config, name, 7, std::filesystem::path{}, std::move(own));
        services::Services s = client->connection->services();
        push = std::make_unique<PushManager>(client->engine, s, client->state);
        social = std::make_unique<FriendActions>(client->engine, s.backend, push.get(), client->state, config, clock, 5);
        social->acceptDelay = 0.3;
        push->Start();
        client->Pump([&] { return s.push->connected(); });
    }
    ~Player() {
        social.reset();
        push.reset();
        client.reset();
    }
    const std::string& id() const { return client->id(); }
    const PlayerFriend* Friend(const std::string& id) const {
        for (const auto& f : push->mFriendsList)
            if (f.mId == id) return &f;
        return nullptr;
    }
    void Call(const std::string& function, const nlohmann::json& params) {
        bool done = false;
        client->connection->services().backend->CallFunction(function, params.dump(),
                                                             [&](engine::StatusOr<std::string>) { done = true; });
        client->Pump([&] { return done; });
    }
    int Gems() const { return client->state.PlayerData.Gems(); }
};

class Friends : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetQuiet(std::getenv("LUDO_TEST_LOG") == nullptr);
        config_ = testing::LoadConfig();
        ASSERT_TRUE(config_);
        Events::RequestToast += Event<std::string>::Of(this, "toasts", [this](std::string t) { toasts_.push_back(t); });
    }
    void TearDown() override { Events::RequestToast -= Event<std::string>::Of(this, "toasts", nullptr); }

    std::unique_ptr<Player> NewPlayer(const std::string& name, CrashableStore::Values saved = {}) {
        return std::make_unique<Player>(server_.port(), config_, name, clock_, std::move(saved));
    }
    bool Run(const std::vector<Player*>& players, const std::function<bool()>& done, double seconds = 10) {
        std::vector<Client*> clients;
        for (Player* p : players) clients.push_back(p->client.get());
        return RunAll(clients, done, seconds, true);
    }
    // Friends both ways, through the request and its acceptance.
    void MakeFriends(Player& a, Player& b) {
        b.social->AcceptFriendRequest(a.id());
        ASSERT_TRUE(Run({&a, &b}, [&] { return a.Friend(b.id()) && b.Friend(a.id()); }));
    }
    bool Toasted(const std::string& text) const {
        return std::find(toasts_.begin(), toasts_.end(), text) != toasts_.end();
    }

    test::TestServer server_{"sqlite"};
    std::shared_ptr<const Config> config_;
    std::shared_ptr<engine::FixedWallClock> clock_ = std::make_shared<engine::FixedWallClock>(639000000000000000LL);
    std::vector<std::string> toasts_;
};

TEST_F(Friends, ARequestIsAcceptedAndEachSeesTheOtherOnlineThenLastSeenAfterTheOtherLeaves) {
    auto ann = NewPlayer("Ann");
    auto bob = NewPlayer("Bob");
    ann->social->SendFriendRequest(bob->id());
    ASSERT_TRUE(Run({ann.get(), bob.get()}, [&] { return !bob->push->mMessageList.empty(); }));
    const InboxMessage request = bob->push->mMessageList.front();
    EXPECT_EQ(request.Action, InboxEvent::AcceptFriendRequest);
    EXPECT_EQ(request.mFriend.mName, "Ann");
    EXPECT_TRUE(Toasted("Friend request sent"));

    bool answered = false;
    bob->social->AcceptFriendRequest(ann->id(), [&](bool added) { answered = added; });
    ASSERT_TRUE(Run({ann.get(), bob.get()}, [&] { return answered && ann->Friend(bob->id()) && bob->Friend(ann->id()); }))
        << "the handshake did not end with friends on both sides";
    // A second request to a friend sends nothing.
    toasts_.clear();
    ann->social->SendFriendRequest(bob->id());
    EXPECT_TRUE(Toasted("Already in Friend list"));

    // Both come online; each reloads its list and sees the other.
    for (Player* p : {ann.get(), bob.get()}) p->Call("UpdateUserData", {{"keyName", "PLAYER_ONLINE"}, {"valueString", "TRUE"}});
    ann->push->LoadFriendList();
    bob->push->LoadFriendList();
    ASSERT_TRUE(Run({ann.get(), bob.get()}, [&] {
        return ann->Friend(bob->id()) && ann->Friend(bob->id())->isOnline && bob->Friend(ann->id()) &&
               bob->Friend(ann->id())->isOnline;
    }));
    const auto nowMs = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    EXPECT_EQ(FriendStatusText(*ann->Friend(bob->id()), nowMs()), " is Online");

    // Bob leaves: the exit's offline report reaches Ann, whose row then tells when he was seen.
    bob->Call("SendOfflineStatusToAllFriends", {{"keyName", "PLAYER_ONLINE"}, {"valueString", "FALSE"}});
    ASSERT_TRUE(Run({ann.get(), bob.get()}, [&] { return !ann->Friend(bob->id())->isOnline; }));
    const auto seen = ParseUtcMs(ann->Friend(bob->id())->LastSeen);
    ASSERT_TRUE(seen) << ann->Friend(bob->id())->LastSeen;
    EXPECT_EQ(FriendStatusText(*ann->Friend(bob->id()), *seen + 30 * 60'000), "Last seen 30 Minutes ago");
    // A reload reads the same from the server's record of his presence.
    ann->push->LoadFriendList();
    ASSERT_TRUE(Run({ann.get()}, [&] { return ann->Friend(bob->id()) != nullptr; }));
    EXPECT_FALSE(ann->Friend(bob->id())->isOnline);
    EXPECT_EQ(FriendStatusText(*ann->Friend(bob->id()), *ParseUtcMs(ann->Friend(bob->id())->LastSeen) + 5 * 3600'000),
              "Last seen 5 hours ago");
}

TEST_F(Friends, StrangersAreRefusedByTheServerAndNothingReachesThem) {
    auto ann = NewPlayer("Ann");
    auto eve = NewPlayer("Eve");
    PlayerFriend stranger;
    stranger.mId = eve->id();
    stranger.mName = "Eve";
    int challenges = 0;
    Events::RequestChallengeNotification += Event<const PlayerFriend&, int, GameMode>::Of(
        this, "challenges", [&](const PlayerFriend&, int, GameMode) { ++challenges; });
    ann->social->ChallengeFriend(stranger, 1);
    ann->social->InviteFriend(stranger, "01234567");
    bool sent = true;
    ann->social->SendGifts({stranger}, GiftSource::Send, [&](bool ok) { sent = ok; });
    Run({ann.get(), eve.get()}, [] { return false; }, 1.5);
    Events::RequestChallengeNotification -= Event<const PlayerFriend&, int, GameMode>::Of(this, "challenges", nullptr);
    EXPECT_EQ(challenges, 0);
    EXPECT_FALSE(sent) << "a gift to a stranger was reported sent";
    EXPECT_FALSE(Toasted("Challenge Was sent!\n Let's wait for Eve's reply"));
    EXPECT_TRUE(eve->push->mMessageList.empty());
    // No send time was stored: the player may try again once they are friends.
    EXPECT_FALSE(ann->store->HasKey(LastGiftKey(eve->id())));
}

TEST_F(Friends, AGiftIsGrantedOnceAcrossAKillAReplayedPushAndASecondDevice) {
    auto ann = NewPlayer("Ann");
    auto bob = NewPlayer("Bob");
    MakeFriends(*ann, *bob);
    const PlayerFriend toBob = *ann->Friend(bob->id());

    // The friend row: allowed at once, then not for 12 hours.
    ASSERT_TRUE(ann->social->SendFriendRowGift(toBob));
    ASSERT_TRUE(Run({ann.get(), bob.get()}, [&] { return !bob->push->mMessageList.empty(); }));
    EXPECT_TRUE(Toasted("Gift sent to friends"));
    clock_->Advance(11 * kHour);
    EXPECT_FALSE(ann->social->SendFriendRowGift(toBob));
    EXPECT_TRUE(Toasted("Wait 1h 0m 0s to resend the gift to Bob"));
    // The gifts tab waits 24 hours from the same send, the row 12.
    clock_->Advance(kHour);
    EXPECT_FALSE(MaySend(*ann->store, toBob, false, clock_->UtcTicks()));
    EXPECT_TRUE(ann->social->FriendRowWait(bob->id()).over());
    clock_->Advance(12 * kHour);
    EXPECT_TRUE(MaySend(*ann->store, toBob, false, clock_->UtcTicks()));

    const InboxMessage entry = bob->push->mMessageList.front();
    ASSERT_EQ(entry.Action, InboxEvent::AcceptGift);
    ASSERT_FALSE(entry.mGiftId.empty());
    const int gemsBefore = bob->Gems();

    // Killed while collecting: the server has given the gift to this device, the answer never
    // reached the game (it waits in the main thread's queue when the process dies).
    bob->social->gifts().Collect(entry, {});
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    CrashableStore::Values kept;
    {
        auto killed = bob->store->Kill();
        kept = CrashableStore::Values{};
        for (const auto& key : {std::string(StoredKeys::INBOX_KEY), std::string(GiftCollector::kDeviceKey),
                                std::string(kGrantedGiftsKey), std::string("GEMS"), std::string(Wallet::kOwedKey)})
            if (killed->HasKey(key)) kept[key] = killed->GetString(key);
    }
    bob.reset();
    bob = NewPlayer("Bob", kept);
    ASSERT_EQ(bob->push->mMessageList.size(), 1u) << "the inbox entry did not survive the kill";
    EXPECT_EQ(bob->Gems(), gemsBefore);
    CollectOutcome outcome = CollectOutcome::Failed;
    std::optional<GiftReward> reward;
    bob->social->gifts().Collect(bob->push->mMessageList.front(), [&](CollectOutcome o, std::optional<GiftReward> r) {
        outcome = o;
        reward = r;
    });
    ASSERT_TRUE(Run({bob.get()}, [&] { return outcome != CollectOutcome::Failed; }));
    ASSERT_EQ(outcome, CollectOutcome::Granted);
    ASSERT_TRUE(reward);
    EXPECT_EQ(reward->kind, RewardCardKind::Gems);
    EXPECT_GE(reward->amount, 5);
    EXPECT_LE(reward->amount, 29);
    Wallet(bob->client->state.PlayerData).SettleAll();
    EXPECT_EQ(bob->Gems(), gemsBefore + reward->amount);
    EXPECT_TRUE(bob->push->mMessageList.empty());
    EXPECT_FALSE(bob->store->Unsaved()) << "the grant was not saved in its step";

    // The same push delivered again adds nothing.
    services::PushMessage replay;
    replay.customDataJson = nlohmann::json{{"SenderId", ann->id()}, {"MessageCode", "SEND_GIFT"}}.dump();
    replay.data = {{"CustomData", replay.customDataJson},
                   {"GiftData", nlohmann::json{{"GiftId", entry.mGiftId}, {"SenderId", ann->id()}}.dump()}};
    bob->push->Handle(replay);
    EXPECT_TRUE(bob->push->mMessageList.empty()) << "a replayed gift came back into the inbox";

    // Bob's second device had the push too: collecting there grants nothing.
    auto tablet = std::make_unique<Player>(server_.port(), config_, "Bob", clock_);
    tablet->push->LoadFriendList();
    ASSERT_TRUE(Run({tablet.get()}, [&] { return tablet->Friend(ann->id()) != nullptr; }));
    tablet->push->Handle(replay);
    ASSERT_EQ(tablet->push->mMessageList.size(), 1u);
    outcome = CollectOutcome::Failed;
    const int tabletGems = tablet->Gems();
    tablet->social->gifts().Collect(tablet->push->mMessageList.front(),
                                    [&](CollectOutcome o, std::optional<GiftReward>) { outcome = o; });
    ASSERT_TRUE(Run({tablet.get()}, [&] { return outcome != CollectOutcome::Failed; }));
    EXPECT_EQ(outcome, CollectOutcome::TakenElsewhere);
    EXPECT_EQ(tablet->Gems(), tabletGems);
    EXPECT_TRUE(tablet->push->mMessageList.empty());
}

TEST_F(Friends, AnInvitedNewcomerRewardsItsInviterOnceAlsoAfterAKill) {
    auto ann = NewPlayer("Ann");
    const int coins = ann->client->state.PlayerData.Coins();
    EXPECT_NE(ann->social->StoreLink().find("referrer=" + ann->id()), std::string::npos);
    // The newcomer's install came through Ann's link: its first login redeems the invitation.
    auto newcomer = NewPlayer("Nia", {{std::string(FriendActions::kInvitedByKey), ann->id()}});
    // The reward's push arrives and is kept pending; the app is killed before the claim's answer.
    ASSERT_TRUE(Run({ann.get(), newcomer.get()}, [&] { return !ann->social->gifts().Pending().empty(); }));
    EXPECT_FALSE(newcomer->store->HasKey(FriendActions::kInvitedByKey)) << "the redeemed invitation was kept";
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    auto killed = ann->store->Kill();
    CrashableStore::Values kept;
    for (const auto& key : {std::string(GiftCollector::kPendingKey), std::string(GiftCollector::kDeviceKey),
                            std::string(kGrantedGiftsKey), std::string("COINS")})
        if (killed->HasKey(key)) kept[key] = killed->GetString(key);
    ann.reset();
    ASSERT_TRUE(kept.contains(std::string(GiftCollector::kPendingKey))) << "the pending reward was not saved";
    EXPECT_EQ(kept.count(std::string(kGrantedGiftsKey)), 0u);
    // Started again: the login's start of the push handler claims what waits, and grants it.
    ann = NewPlayer("Ann", kept);
    ann->social->gifts().ResumePending();  // a second claim at the same time grants nothing more
    ASSERT_TRUE(Run({ann.get()}, [&] { return ann->social->gifts().Pending().empty(); }));
    Run({ann.get()}, [] { return false; }, 0.5);
    EXPECT_EQ(ann->client->state.PlayerData.Coins(), coins + Config::rewardCoinsForFriendInvite);
    // Nia is Ann's friend now; a second redemption rewards nobody.
    ann->push->LoadFriendList();
    ASSERT_TRUE(Run({ann.get()}, [&] { return ann->Friend(newcomer->id()) != nullptr; }));
    bool redeemed = true;
    newcomer->social->RedeemInvite(ann->id(), [&](bool ok) { redeemed = ok; });
    Run({ann.get(), newcomer.get()}, [] { return false; }, 1.5);
    EXPECT_FALSE(redeemed);
    ann->social->gifts().ResumePending();
    Run({ann.get()}, [] { return false; }, 0.5);
    EXPECT_EQ(ann->client->state.PlayerData.Coins(), coins + Config::rewardCoinsForFriendInvite);
}

TEST_F(Friends, AChallengeIsAcceptedAndPlayedInTheRoomOfTheChallengersId) {
    auto ann = NewPlayer("Ann");  // challenger
    auto bob = NewPlayer("Bob");  // challenged
    MakeFriends(*ann, *bob);
    struct Seen {
        std::string from, room;
        int region = -1;
        GameMode mode = GameMode::Classic;
    } challenge, accepted;
    Events::RequestChallengeNotification += Event<const PlayerFriend&, int, GameMode>::Of(
        this, "challenge", [&](const PlayerFriend& f, int r, GameMode m) { challenge = {f.mId, "", r, m}; });
    Events::RequestChallengeAcceptedNotification += Event<const PlayerFriend&, std::string, int, GameMode>::Of(
        this, "accepted", [&](const PlayerFriend& f, std::string room, int r, GameMode m) { accepted = {f.mId, room, r, m}; });
    // The matchmaking screen's part: the challenged device makes the room it is asked for.
    Events::RequestGameMatch += Event<std::string>::Of(this, "match", [&](std::string room) {
        if (room.starts_with("CH-") && bob->client->state.Type == GameType::Challange && !bob->client->rooms->roomOwner)
            bob->client->rooms->CreatePrivateRoom(room);
    });

    const int region = 2;
    ann->client->state.Mode = GameMode::Quick;
    ann->social->ChallengeFriend(*ann->Friend(bob->id()), region);
    ASSERT_TRUE(Run({ann.get(), bob.get()}, [&] { return challenge.region >= 0; }));
    EXPECT_EQ(challenge.from, ann->id());
    EXPECT_EQ(challenge.region, region);
    EXPECT_EQ(challenge.mode, GameMode::Quick);
    EXPECT_TRUE(Toasted("Challenge Was sent!\n Let's wait for Bob's reply"));

    // Accepted as the challenge popup does.
    const std::string room = "CH-" + ann->id();
    const int fee = config_->bidCards[region].entryFee;
    bob->client->state.Mode = challenge.mode;
    bob->client->state.Type = GameType::Challange;
    bob->client->state.JoinedByID = false;
    bob->client->state.PayoutCoins = fee;
    bob->client->state.mRegion = region;
    bob->client->state.RequiredPlayers = 2;
    Events::RequestGameMatch.Call(room);
    bob->social->AcceptChallenge(*bob->Friend(ann->id()), room, region, challenge.mode);
    ASSERT_TRUE(Run({ann.get(), bob.get()}, [&] { return !accepted.room.empty(); }, 15));
    EXPECT_EQ(accepted.room, room);
    EXPECT_EQ(accepted.region, region);

    ann->client->state.RequiredPlayers = 2;
    ann->client->rooms->JoinChallenge(accepted.room, accepted.region, accepted.mode);
    ASSERT_TRUE(Run({ann.get(), bob.get()}, [&] { return ann->client->InMatch() && bob->client->InMatch(); }, 30))
        << "the challenge's match did not start";
    EXPECT_EQ(ann->client->state.PayoutCoins, fee);
    EXPECT_EQ(ann->client->roomService().roomName(), room);
    Events::RequestChallengeNotification -= Event<const PlayerFriend&, int, GameMode>::Of(this, "challenge", nullptr);
    Events::RequestChallengeAcceptedNotification -=
        Event<const PlayerFriend&, std::string, int, GameMode>::Of(this, "accepted", nullptr);
    Events::RequestGameMatch -= Event<std::string>::Of(this, "match", nullptr);
}

TEST_F(Friends, AChallengeWhoseRoomIsGoneEndsWithTheToastAndNoMatch) {
    auto ann = NewPlayer("Ann");
    ann->client->state.RequiredPlayers = 2;
    ann->client->rooms->JoinChallenge("CH-" + ann->id(), 0, GameMode::Classic);
    Run({ann.get()}, [&] { return !ann->client->toasts.empty(); }, 10);
    EXPECT_EQ(ann->client->toasts, std::vector<std::string>{"Room not avalible"});
    EXPECT_FALSE(ann->client->InMatch());
}

TEST_F(Friends, AnInvitationBringsAFriendIntoThePrivateRoom) {
    auto ann = NewPlayer("Ann");
    auto bob = NewPlayer("Bob");
    auto cid = NewPlayer("Cid");
    MakeFriends(*ann, *bob);
    MakeFriends(*ann, *cid);
    std::vector<std::pair<std::string, std::string>> invitations;  // sender, room
    Events::RequestPrivateGameInvitation += Event<const PlayerFriend&, std::string, GameMode>::Of(
        this, "invite", [&](const PlayerFriend& f, std::string room, GameMode) { invitations.emplace_back(f.mId, room); });
    const std::string code = ann->client->HostPrivate(GameMode::Master);
    ASSERT_TRUE(Run({ann.get(), bob.get(), cid.get()}, [&] { return !ann->client->rooms->roomName.empty(); }));
    const std::string room = ann->client->rooms->roomName;
    ann->social->InviteFriend(*ann->Friend(bob->id()), room);
    ann->social->InviteFriend(*ann->Friend(cid->id()), room);
    ASSERT_TRUE(Run({ann.get(), bob.get(), cid.get()}, [&] { return invitations.size() == 2; }));
    EXPECT_EQ(invitations[0].second, room);
    // Both accept as the invitation popup does.
    bob->client->JoinPrivate(room, GameMode::Master);
    cid->client->JoinPrivate(room, GameMode::Master);
    ASSERT_TRUE(Run({ann.get(), bob.get(), cid.get()},
                    [&] { return bob->client->roomService().inRoom() && cid->client->roomService().inRoom(); }, 20));
    EXPECT_EQ(bob->client->state.PayoutCoins, 0);
    EXPECT_EQ(bob->client->state.mRegion, 0);
    EXPECT_EQ(bob->client->roomService().roomName(), room);
    Events::RequestPrivateGameInvitation -= Event<const PlayerFriend&, std::string, GameMode>::Of(this, "invite", nullptr);
}

TEST_F(Friends, AFriendRequestInAMatchIsAnsweredAndBothBecomeFriends) {
    auto ann = NewPlayer("Ann");
    auto bob = NewPlayer("Bob");
    std::vector<std::pair<std::string, std::string>> asked;  // id, name
    Events::RequestInMatchFriendRequest += Event<std::string, std::string>::Of(
        this, "asked", [&](std::string id, std::string name) { asked.emplace_back(id, name); });
    const int fee = config_->bidCards[0].entryFee;
    ann->client->LookForMatch(GameMode::Classic, GameType::TwoPlayer, fee);
    ASSERT_TRUE(Run({ann.get(), bob.get()}, [&] { return ann->client->roomService().inRoom(); }));
    bob->client->LookForMatch(GameMode::Classic, GameType::TwoPlayer, fee);
    ASSERT_TRUE(Run({ann.get(), bob.get()}, [&] { return ann->client->InMatch() && bob->client->InMatch(); }, 30));
    ann->client->Gui()->room->SendAddFriend("Ann", bob->id());
    ASSERT_TRUE(Run({ann.get(), bob.get()}, [&] { return !asked.empty(); }));
    EXPECT_EQ(asked[0], std::make_pair(ann->id(), std::string("Ann")));
    // Accepted from the dialog: the same handshake as outside a match.
    bool added = false;
    bob->social->AcceptFriendRequest(asked[0].first, [&](bool ok) { added = ok; });
    ASSERT_TRUE(Run({ann.get(), bob.get()}, [&] { return added && ann->Friend(bob->id()) && bob->Friend(ann->id()); }))
        << "the answer did not make them friends both ways";
    Events::RequestInMatchFriendRequest -= Event<std::string, std::string>::Of(this, "asked", nullptr);
}

}  // namespace
}  // namespace ludo
