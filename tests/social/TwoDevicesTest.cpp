// Profiles and the chat between two devices through a real ludo-server on 127.0.0.1: a chat
// phrase and an emoji from one device's popup in the sender's bubble on the other, packs not bought
// refused, a pack bought with coins; a seat's short profile with the statistics the server holds;
// a name change checked on both sides; an avatar bought with gems on the seat in the next match.
#include <gtest/gtest.h>

#include "game/account/UserDataUpload.h"
#include "game/core/ui/Events.h"
#include "game/settings/ShellPopups.h"
#include "game/social/Profiles.h"
#include "game/social/screens/ChatScreens.h"
#include "game/social/screens/ProfileScreens.h"
#include "tests/online/OnlineDevices.h"

namespace ludo {
namespace {

using testing::Client;
using testing::RunAll;

class TwoDevices : public testing::OnlineDevices {
protected:
    std::unique_ptr<Client> NewClient(const std::string& name, std::uint64_t seed) {
        auto c = OnlineDevices::NewClient(name, seed);
        // The player's data on the device's store, so that its changes wait for the upload.
        c->state.PlayerData.AttachStores(&c->engine.settings());
        return c;
    }
    // Both devices in one random match of two.
    void Meet(Client& a, Client& b, int fee = 100) {
        a.LookForMatch(GameMode::Classic, GameType::TwoPlayer, fee);
        b.LookForMatch(GameMode::Classic, GameType::TwoPlayer, fee);
        ASSERT_TRUE(RunAll({&a, &b}, [&] { return a.InMatch() && b.InMatch(); }, 30, true)) << "no match";
    }
    static PlayerController* SeatOf(Client& viewer, const std::string& id) {
        for (PlayerController* p : viewer.Gui()->mPlayers)
            if (p->mId == id) return p;
        return nullptr;
    }
    template <typename T>
    static T* Screen(Client& c, const std::string& path) {
        engine::Node* n = c.engine.Find(path);
        return n ? n->GetComponent<T>() : nullptr;
    }
    // The player's waiting keys uploaded as the app's upload does it.
    static void Upload(Client& c) {
        UserDataUpload upload(*c.connection->services().backend, c.state.PlayerData);
        bool done = false;
        upload.Start([&] { done = true; });
        double t = 0;
        c.Pump([&] {
            upload.Tick(t += 0.1);
            return done;
        });
        ASSERT_TRUE(done);
    }
    static std::string BubbleText(PlayerController* seat) {
        return seat->mChatBubbleText->GetComponent<engine::Text>()->text;
    }
};

TEST_F(TwoDevices, ChatFromThePopupShowsInTheSendersBubbleOnTheOtherDeviceAndOnlyWhatIsOwned) {
    auto ann = NewClient("Ann", 31);
    auto bob = NewClient("Bob", 32);
    ann->plays = bob->plays = false;  // nobody rolls: the chat is all that happens
    Meet(*ann, *bob);
    std::vector<Client*> all{ann.get(), bob.get()};
    auto* chat = Screen<ChatController>(*ann, "ChatCanvas/ChatPopup");
    ASSERT_NE(chat, nullptr);
    PlayerController* annOnBob = SeatOf(*bob, ann->id());
    PlayerController* annOwn = ann->Gui()->mPlayers[0];
    ASSERT_NE(annOnBob, nullptr);
    // What the chat button does (through the event hub, which both devices of this process share).
    auto open = [&] { chat->OnRequest(annOwn->mChatBubble, annOwn->mChatBubbleText, annOwn->mChatbubbleImage); };

    open();
    ASSERT_TRUE(chat->SendMessageEvent("Well played"));
    EXPECT_TRUE(annOwn->mChatBubble->activeSelf()) << "the own bubble shows it at once";
    ASSERT_TRUE(RunAll(all, [&] { return annOnBob->mChatBubble->activeSelf(); }, 3, true));
    EXPECT_EQ(BubbleText(annOnBob), "Well played");
    RunAll(all, [] { return false; }, 3.5);
    ASSERT_FALSE(annOnBob->mChatBubble->activeSelf());

    // Not bought: neither the phrase of a pack nor an emoji beyond the free ones leaves the device.
    EXPECT_FALSE(chat->SendMessageEvent("OMG"));
    EXPECT_FALSE(chat->SendMessageEventEmoji(9));
    RunAll(all, [] { return false; }, 1.5, true);
    EXPECT_FALSE(annOnBob->mChatBubble->activeSelf());

    open();
    ASSERT_TRUE(chat->SendMessageEventEmoji(2));
    ASSERT_TRUE(RunAll(all, [&] { return annOnBob->mChatBubble->activeSelf(); }, 3, true));
    EXPECT_TRUE(annOnBob->mChatbubbleImage->activeSelf());
    EXPECT_EQ(annOnBob->mChatbubbleImage->GetComponent<engine::Image>()->sprite, "art/" + config_->emojis[2].name + ".svg");
    RunAll(all, [] { return false; }, 3.5);

    // The Gags pack for coins, then its phrase goes out.
    auto* shop = Screen<ChatShop>(*ann, "ChatCanvas/ChatShop");
    ASSERT_NE(shop, nullptr);
    ann->state.PlayerData.SetCoins(60000);
    shop->Buy(false, 3);
    EXPECT_EQ(ann->state.PlayerData.Coins(), 10000);
    shop->Buy(false, 3);
    EXPECT_EQ(ann->state.PlayerData.Coins(), 10000) << "an owned pack is not charged again";
    open();
    ASSERT_TRUE(chat->SendMessageEvent("OMG"));
    ASSERT_TRUE(RunAll(all, [&] { return annOnBob->mChatBubble->activeSelf(); }, 3, true));
    EXPECT_EQ(BubbleText(annOnBob), "OMG");
    EXPECT_TRUE(bob->Gui()->room->ignored().empty());
}

TEST_F(TwoDevices, ASeatTapShowsThatPlayersStatisticsFromTheServer) {
    auto ann = NewClient("Ann", 41);
    auto bob = NewClient("Bob", 42);
    // Bob's history, as his device uploads it.
    bob->state.PlayerData.SetPlayedGames(10);
    bob->state.PlayerData.SetTwoPlayerWins(5);
    bob->state.PlayerData.SetFourPlayerWins(2);
    bob->state.PlayerData.SetTotalEarnings(4200);
    bob->state.PlayerData.SetPlayerLevel(9);
    Upload(*bob);
    ann->plays = bob->plays = false;
    Meet(*ann, *bob);
    std::vector<Client*> all{ann.get(), bob.get()};
    PlayerController* bobOnAnn = SeatOf(*ann, bob->id());
    ASSERT_NE(bobOnAnn, nullptr);
    auto* info = Screen<PlayerProfileInfo>(*ann, "ShellCanvas/PlayerInfo");
    ASSERT_NE(info, nullptr);
    // The tap lands once the start popup has gone.
    const std::string seat = "GameCanvas/Seat" + std::to_string(bobOnAnn->seatIndex);
    ASSERT_TRUE(RunAll(all, [&] { return ann->bot.Tap(seat).ok(); }, 10, true)) << ann->bot.Tap(seat).ToString();
    ASSERT_TRUE(RunAll(all, [&] { return info->content->activeSelf() && !info->loading->activeSelf(); }, 5, true))
        << "the profile did not fill";
    EXPECT_EQ(info->mUserId, bob->id());
    EXPECT_EQ(info->view.name->text, "Bob");
    EXPECT_EQ(info->view.gamesWon->text, "7 out of 10");
    EXPECT_EQ(info->view.winRate->text, "70%");
    EXPECT_EQ(info->view.earnings->text, "4200");
    EXPECT_EQ(info->view.level->text, "9");
    EXPECT_EQ(info->view.id->text, "ID: Bob") << "another player's private id is not readable";

    // A computer seat that is not in this match: the toast, and the popup closes.
    std::vector<std::string> toasts;
    const auto toast = Event<std::string>::Of(&toasts, "toast", [&](std::string t) { toasts.push_back(std::move(t)); });
    Events::RequestToast += toast;
    info->OnRequest("_BOT_77");
    RunAll(all, [] { return false; }, 1.5);
    Events::RequestToast -= toast;
    EXPECT_EQ(toasts, std::vector<std::string>{"Unable get user data.\nTry again later!"});
    EXPECT_FALSE(info->IsShown());
}

TEST_F(TwoDevices, ANameChangeIsCheckedOnBothSidesAndAnAvatarBoughtShowsOnTheSeatInTheNextMatch) {
    auto ann = NewClient("Ann", 51);
    auto bob = NewClient("Bob", 52);
    services::BackendService& annBackend = *ann->connection->services().backend;

    // The server refuses what the editor refuses, whichever way it comes.
    engine::Status refused = engine::Status::Ok();
    bool done = false;
    annBackend.SetDisplayName("Ann;<b>", [&](engine::Status s) { refused = s, done = true; });
    ann->Pump([&] { return done; });
    EXPECT_FALSE(refused.ok());
    done = false;
    annBackend.UpdateUserData({{"PLAYER_NAME", "A"}}, true, [&](engine::Status s) { refused = s, done = true; });
    ann->Pump([&] { return done; });
    EXPECT_FALSE(refused.ok());

    // The editor (in the menu's popups, here on their own): a bad name stays on the device's
    // screen; a good one reaches the server.
    ShellOptions shell;
    shell.backend = &annBackend;
    BuildShellPopups(ann->engine, ann->state, config_.get(), shell);
    ann->Pump([] { return false; }, 0.1);
    auto* editor = Screen<EditProfileController>(*ann, "ShellCanvas/EditProfile");
    ASSERT_NE(editor, nullptr);
    editor->AnimateShow();
    ann->Pump([] { return false; }, 0.3);
    editor->input->SetText("Ann;x");
    EXPECT_FALSE(editor->Save());
    EXPECT_FALSE(editor->error->text.empty());
    EXPECT_EQ(ann->state.PlayerData.PlayerName(), "Ann");
    editor->input->SetText("Annie_2");
    EXPECT_TRUE(editor->Save());
    EXPECT_EQ(ann->state.PlayerData.PlayerName(), "Annie_2");

    // An avatar for gems, put in use, uploaded with the name.
    ann->state.PlayerData.SetGems(30);
    const int avatars = static_cast<int>(config_->customAvatars.size());
    ASSERT_EQ(profiles::UnlockItem(ann->state.PlayerData, profiles::ItemKind::Avatar, 6, 20, avatars), profiles::Unlock::Done);
    EXPECT_EQ(ann->state.PlayerData.Gems(), 10);
    ann->state.PlayerData.SetAvatarIndex(6);
    Upload(*ann);

    services::AccountProfile profile;
    done = false;
    bob->connection->services().backend->GetProfile(ann->id(), [&](engine::StatusOr<services::AccountProfile> p) {
        if (p.ok()) profile = *p;
        done = true;
    });
    bob->Pump([&] { return done; });
    EXPECT_EQ(profile.displayName, "Annie_2");

    ann->plays = bob->plays = false;
    Meet(*ann, *bob);
    PlayerController* annOnBob = SeatOf(*bob, ann->id());
    ASSERT_NE(annOnBob, nullptr);
    EXPECT_EQ(annOnBob->nameText->text, "Annie_2");
    EXPECT_EQ(annOnBob->dPImage->sprite, "art/" + config_->customAvatars[6].name + ".svg");
}

}  // namespace
}  // namespace ludo
