// The friends tab driven through the real menu, headless: the rows and their filter and remove
// mode, the inbox's rows answered, the gifts tab's limits, the selection popup's toggles, the
// share buttons. The push handler's list and inbox are filled by the test (no server: nothing
// that needs one is pressed).
#include <gtest/gtest.h>

#include "engine/core/Automation.h"
#include "engine/core/Engine.h"
#include "game/account/StoredKeys.h"
#include "game/account/login/PushManager.h"
#include "game/core/state/GameManager.h"
#include "game/core/ui/Events.h"
#include "game/menus/MenuScene.h"
#include "game/social/FriendActions.h"
#include "game/social/screens/SocialScreens.h"
#include "tests/wayin/WayInScenes.h"

namespace ludo {
namespace {

constexpr const char* kPage = "MenuCanvas/MainMenu/Friends";
constexpr std::int64_t kHour = 3600 * engine::kTicksPerSecond;

PlayerFriend Pal(const std::string& id, const std::string& name, bool online) {
    PlayerFriend f;
    f.mId = id;
    f.mName = name;
    f.isOnline = online;
    return f;
}

struct FriendsTab : ::testing::Test {
    testing::AppStateReset reset;  // after the engine
    engine::Engine engine;
    engine::Automation bot{engine};
    std::unique_ptr<PushManager> push;
    std::unique_ptr<FriendActions> social;
    std::vector<std::string> toasts;

    FriendsTab() {
        testing::RegisterWayInScenes(engine);
        Events::RequestToast += Event<std::string>::Of(this, "t", [this](std::string t) { toasts.push_back(t); });
    }
    ~FriendsTab() override {
        Events::RequestToast -= Event<std::string>::Of(this, "t", nullptr);
        social.reset();
        push.reset();
    }
    void Open(std::vector<PlayerFriend> friends, std::vector<InboxMessage> inbox = {}) {
        engine.scenes().LoadScene(kStartupSceneIndex);
        bot.frameTime = 0.1;
        bot.StepSeconds(4.3);
        ASSERT_TRUE(bot.Tap("LoginCanvas/LoginOptions/LoginPanel/PlayOffline").ok());
        ASSERT_TRUE(bot.StepUntil([&] { return engine.scenes().activeName() == kMenuSceneName; }, 3.0));
        GameManager& gm = GameManager::Instance();
        gm.PlayerData.AttachStores(&engine.settings());
        gm.OfflineMode = false;  // signed in: the friends tab opens
        Events::RequestUpdateUI.Call();
        bot.StepFrames(2);
        push = std::make_unique<PushManager>(engine, services::Services{}, gm);
        push->mFriendsList = std::move(friends);
        push->mMessageList = std::move(inbox);
        social = std::make_unique<FriendActions>(engine, nullptr, push.get(), gm, nullptr, testing::MenuClock(), 1);
        ASSERT_TRUE(bot.Tap("MenuCanvas/MainMenu/Tabs/Friends").ok());
        bot.StepSeconds(0.3);
    }
    void Page(const char* name) {
        ASSERT_TRUE(bot.Tap(std::string(kPage) + "/Page" + name).ok());
        bot.StepSeconds(0.3);
    }
    std::string Row(const std::string& id) { return std::string(kPage) + "/FriendsList/List/Content/Friend_" + id; }
};

TEST_F(FriendsTab, RowsShowPresenceAndTheFilterAndRemoveModeChangeThem) {
    Open({Pal("A", "Maya_Rose", true), Pal("B", "Guest_123456", false), Pal("C", "Oskar", false)});
    ASSERT_TRUE(bot.IsActive(Row("A")));
    EXPECT_FALSE(bot.IsActive(std::string(kPage) + "/FriendsList/Placeholder"));
    EXPECT_EQ(bot.ReadText(Row("A") + "/Status"), " is Online");
    EXPECT_EQ(bot.ReadText(Row("B") + "/LevelStar/Level"), "1") << "level 0 shows as 1";

    ASSERT_TRUE(bot.Type(std::string(kPage) + "/FriendsList/Filter", "ROSE").ok());
    bot.StepFrames(2);
    EXPECT_TRUE(bot.IsActive(Row("A")));
    EXPECT_FALSE(bot.IsActive(Row("B")));
    EXPECT_FALSE(bot.IsActive(Row("C")));

    ASSERT_TRUE(bot.Tap(std::string(kPage) + "/FriendsList/RemoveMode").ok());
    bot.StepFrames(2);
    EXPECT_TRUE(bot.IsActive(Row("A") + "/Remove"));
    EXPECT_FALSE(bot.IsActive(Row("A") + "/Gift"));
    EXPECT_FALSE(bot.IsActive(Row("A") + "/Challenge"));

    // Presence changes reach the shown rows.
    push->mFriendsList[0].isOnline = false;
    push->mFriendsList[0].LastSeen = "";
    Events::RequestUpdateFriends.Call();
    EXPECT_EQ(bot.ReadText(Row("A") + "/Status"), "");
}

// The friends page listens while the menu lives and must stop with it: the list arrives again
// from the server while a match is on screen.
TEST_F(FriendsTab, AFriendListArrivingAfterTheMenuIsGoneReachesNoPage) {
    Open({Pal("A", "Maya_Rose", true)});
    const std::size_t withMenu = Events::RequestUpdateFriends.Count();
    engine.scenes().LoadScene(kStartupSceneIndex);
    bot.StepFrames(3);
    EXPECT_LT(Events::RequestUpdateFriends.Count(), withMenu);
    push->mFriendsList.push_back(Pal("B", "Oskar", false));
    Events::RequestUpdateFriends.Call();
}

TEST_F(FriendsTab, WithoutFriendsThePlaceholderOffersTheShareAndTheShareCopiesTheInvitation) {
    Open({});
    ASSERT_TRUE(bot.IsActive(std::string(kPage) + "/FriendsList/Placeholder"));
    EXPECT_FALSE(bot.IsActive(std::string(kPage) + "/FriendsList/Placeholder/ShareWhatsApp")) << "no messenger here";
    ASSERT_TRUE(bot.Tap(std::string(kPage) + "/FriendsList/Placeholder/Share").ok());
    auto& shared = static_cast<engine::RecordingPlatform&>(engine.platform()).shared;
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(shared[0].rfind("Come Play ", 0), 0u) << shared[0];
    EXPECT_NE(shared[0].find("/store/apps/details?id="), std::string::npos) << shared[0];
}

TEST_F(FriendsTab, TheInboxRejectsARequestAndKeepsTheStoredInboxInStep) {
    InboxMessage request{1, "N", Pal("N", "Arjun", false), "Sent you Friend Request", InboxEvent::AcceptFriendRequest, ""};
    InboxMessage gift{2, "A", Pal("A", "Maya", true), "Sent you a gift!", InboxEvent::AcceptGift, "G1"};
    Open({Pal("A", "Maya", true)}, {request, gift});
    push->StoreInbox();
    Page("INBOX");
    const std::string list = std::string(kPage) + "/Inbox/List/Content/";
    ASSERT_TRUE(bot.IsActive(list + "Entry_1"));
    EXPECT_EQ(bot.ReadText(list + "Entry_1/Act/Label"), "ACCEPT");
    EXPECT_EQ(bot.ReadText(list + "Entry_2/Act/Label"), "COLLECT");
    EXPECT_FALSE(bot.IsActive(list + "Entry_2/Reject"));
    ASSERT_TRUE(bot.Tap(list + "Entry_1/Reject").ok());
    bot.StepSeconds(0.5);
    ASSERT_EQ(push->mMessageList.size(), 1u);
    EXPECT_EQ(push->mMessageList[0].Id, 2);
    auto stored = ReadInbox(engine.settings().GetString(StoredKeys::INBOX_KEY));
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(stored->size(), 1u) << "the removal was not stored";
}

TEST_F(FriendsTab, TheGiftsTabAndTheSelectionFollowTheDailyLimit) {
    Open({Pal("A", "Maya", true), Pal("B", "Oskar", false)});
    Page("GIFTS");
    const std::string gifts = std::string(kPage) + "/Gifts/";
    EXPECT_EQ(bot.ReadText(gifts + "Hint"), "You can send free gifts to your friends once per day.");
    EXPECT_TRUE(bot.IsActive(gifts + "SendGifts"));
    // A gift went to Maya an hour ago: only Oskar is offered.
    GameManager::Instance().PlayerData.SetLocal(LastGiftKey("A"), std::to_string(testing::MenuClock()->UtcTicks() - kHour));
    ASSERT_TRUE(bot.Tap(gifts + "SendGifts").ok());
    bot.StepSeconds(1);
    ASSERT_TRUE(bot.IsActive("SocialPopups/SelectForGift"));
    EXPECT_EQ(bot.ReadText("SocialPopups/SelectForGift/Frame/Header/Title").value_or(""), "SEND A GIFT");
    EXPECT_FALSE(bot.IsActive("SocialPopups/SelectForGift/Frame/Rows/Friend_A"));
    ASSERT_TRUE(bot.IsActive("SocialPopups/SelectForGift/Frame/Rows/Friend_B"));
    // A row turned off turns select-all off, and back.
    ASSERT_TRUE(bot.Tap("SocialPopups/SelectForGift/Frame/Rows/Friend_B/Toggle").ok());
    auto* all = engine.Find("SocialPopups/SelectForGift/Frame/SelectAll")->GetComponent<engine::Toggle>();
    EXPECT_FALSE(all->isOn());
    ASSERT_TRUE(bot.Tap("SocialPopups/SelectForGift/Frame/SelectAll").ok());
    EXPECT_TRUE(engine.Find("SocialPopups/SelectForGift/Frame/Rows/Friend_B/Toggle")->GetComponent<engine::Toggle>()->isOn());

    ASSERT_TRUE(bot.Tap("SocialPopups/SelectForGift/Frame/Close").ok());
    bot.StepSeconds(1);
    EXPECT_FALSE(bot.IsActive("SocialPopups/SelectForGift"));

    // Both sent today: the limit's text and no button.
    GameManager::Instance().PlayerData.SetLocal(LastGiftKey("B"), std::to_string(testing::MenuClock()->UtcTicks()));
    for (const char* id : {"A", "B"})
        GameManager::Instance().PlayerData.SetLocal(LastGiftRequestKey(id), std::to_string(testing::MenuClock()->UtcTicks()));
    Page("FRIENDS");
    Page("GIFTS");
    EXPECT_FALSE(bot.IsActive(gifts + "SendGifts"));
    EXPECT_FALSE(bot.IsActive(gifts + "SendRequest"));
    EXPECT_EQ(bot.ReadText(gifts + "Hint"),
              "You have reached daily limit of sending and requesting gifts.Please come back later.");
}

TEST_F(FriendsTab, AChallengePopupHidesByItselfAfterTenSeconds) {
    Open({Pal("A", "Maya", true)});
    Events::RequestChallengeNotification.Call(Pal("A", "Maya", true), 1, GameMode::Quick);
    bot.StepSeconds(1);
    ASSERT_TRUE(bot.IsActive("SocialPopups/Challenge"));
    EXPECT_EQ(bot.ReadText("SocialPopups/Challenge/Frame/PlayerName"), "Maya");
    EXPECT_EQ(GameManager::Instance().Mode, GameMode::Quick);
    bot.StepSeconds(10);
    EXPECT_FALSE(bot.IsActive("SocialPopups/Challenge"));
    // The invitation stays until a button is pressed and always promises 200.
    Events::RequestPrivateGameInvitation.Call(Pal("A", "Maya", true), "01234567", GameMode::Master);
    bot.StepSeconds(12);
    ASSERT_TRUE(bot.IsActive("SocialPopups/PrivateInvitation"));
    EXPECT_EQ(bot.ReadText("SocialPopups/PrivateInvitation/Frame/Prize/Amount"), "200");
}

}  // namespace
}  // namespace ludo
