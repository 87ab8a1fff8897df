// The way into an online match through the screens, against a real ludo-server on 127.0.0.1: the
// menu's play buttons, the online set-up with its bet carousel, the private set-up's dialogs and
// the matchmaking screen. One device per test drives the screens; the named events are shared by
// every device of the process, so the others take the room side's operations directly.
#include <gtest/gtest.h>

#include "engine/core/components/TextInput.h"
#include "game/core/config/Config.h"
#include "game/core/ui/Events.h"
#include "game/menus/MenuScene.h"
#include "game/online/matchmaking/MatchController.h"
#include "game/online/setup/OnlineSetup.h"
#include "tests/online/OnlineClients.h"
#include "tests/server/support/TestServer.h"

namespace ludo {
namespace {

using testing::Client;
using testing::RunAll;

constexpr const char* kTwo = "MenuCanvas/MainMenu/Home/Online/TwoPlayers";
constexpr const char* kFour = "MenuCanvas/MainMenu/Home/Online/FourPlayers";
constexpr const char* kPrivate = "MenuCanvas/MainMenu/Home/Online/PrivateRoom";
constexpr const char* kSetup = "OnlineCanvas/OnlineConfig";
constexpr const char* kPlay = "OnlineCanvas/OnlineConfig/Play";
constexpr const char* kNext = "OnlineCanvas/OnlineConfig/Bets/Next";
constexpr const char* kWaiting = "OnlineCanvas/MatchScreen";
constexpr const char* kBack = "OnlineCanvas/MatchScreen/Back";

// A device that shows the menu scene with its online screens, as the app does after a login.
struct MenuClient : Client {
    MenuClient(std::uint16_t port, std::shared_ptr<const Config> config, std::string who, std::uint64_t seed)
        : Client(port, config, std::move(who), seed) {
        MenuSceneOptions options;
        options.seed = seed;
        options.state = &state;
        options.rooms = rooms.get();
        options.config = config;
        RegisterMenuScene(engine, options);
        state.isLogedIn = true;
        state.OfflineMode = false;
        engine.scenes().LoadScene(kMenuSceneIndex);
        engine.Step(0.02);
    }
    MatchController* Waiting() {
        engine::Node* n = bot.Find(kWaiting);
        return n ? n->GetComponent<MatchController>() : nullptr;
    }
    bool Shown(const char* path) { return bot.IsActive(path); }
    // Taps and lets the screen's animations run.
    void TapAndSettle(const char* path, double seconds = 0.8) {
        ASSERT_TRUE(bot.Tap(path).ok()) << path;
        bot.StepSeconds(seconds);
    }
};

// Toasts raised anywhere in the process.
struct ToastLog {
    std::vector<std::string> texts;
    void On(std::string text) { texts.push_back(std::move(text)); }
    ToastLog() { Events::RequestToast += Event<std::string>::Bind(this, &ToastLog::On); }
    ~ToastLog() { Events::RequestToast -= Event<std::string>::Bind(this, &ToastLog::On); }
};

// Challenges sent anywhere in the process.
struct ChallengeLog {
    int sent = 0;
    void On() { ++sent; }
    ChallengeLog() { Events::RequestSendChallenge += Event<>::Bind(this, &ChallengeLog::On); }
    ~ChallengeLog() { Events::RequestSendChallenge -= Event<>::Bind(this, &ChallengeLog::On); }
};

class SetupScreens : public ::testing::Test {
protected:
    test::TestServer server_{"sqlite"};
    std::shared_ptr<const Config> config_ = testing::LoadConfig();

    void SetUp() override {
        engine::Log::SetQuiet(true);
        Events::ClearAll();
        ASSERT_TRUE(config_);
    }
    void TearDown() override { Events::ClearAll(); }

    std::unique_ptr<MenuClient> NewMenuClient(const std::string& name, std::uint64_t seed) {
        auto c = std::make_unique<MenuClient>(server_.port(), config_, name, seed);
        EXPECT_TRUE(c->rooms && c->rooms->isInLobby) << name << " did not reach the lobby";
        return c;
    }
    std::unique_ptr<Client> NewClient(const std::string& name, std::uint64_t seed) {
        auto c = std::make_unique<Client>(server_.port(), config_, name, seed);
        EXPECT_TRUE(c->rooms && c->rooms->isInLobby) << name << " did not reach the lobby";
        return c;
    }
};

TEST_F(SetupScreens, TheMenusPlayButtonsLeadThroughTheBetCarouselAndTheWaitToAMatchWithTheSameBet) {
    auto ann = NewMenuClient("Ann", 31);
    auto bob = NewClient("Bob", 32);
    // Offline the online entries are locked; connected they open the set-up.
    ann->state.SetIsConnected(false);
    Events::RequestUpdateUI.Call();
    ann->bot.StepFrames(2);
    EXPECT_FALSE(ann->bot.Find(kTwo)->GetComponent<engine::Button>()->interactable);
    ann->state.SetIsConnected(true);
    Events::RequestUpdateUI.Call();
    ann->bot.StepFrames(2);
    ASSERT_TRUE(ann->bot.Find(kTwo)->GetComponent<engine::Button>()->interactable);

    ann->TapAndSettle(kTwo);
    ASSERT_TRUE(ann->Shown(kSetup));
    EXPECT_EQ(ann->bot.ReadText("OnlineCanvas/OnlineConfig/Header/Title").value_or(""), "TWO PLAYERS");
    // The server counts the people online: Ann and Bob, neither at a table yet.
    const char* count = "OnlineCanvas/OnlineConfig/Bets/Strip/MenuItem_1/Players";
    {
        std::vector<Client*> both{ann.get(), bob.get()};
        RunAll(both, [&] { return !ann->bot.ReadText(count).value_or("").empty(); }, 5, true);
    }
    EXPECT_EQ(ann->bot.ReadText(count).value_or(""), "2 online, 0 at this table");
    EXPECT_EQ(ann->state.Type, GameType::TwoPlayer);
    // The carousel: the second table, its prize twice its fee; the arrows stop at the ends.
    auto* slider = ann->bot.Find("OnlineCanvas/OnlineConfig/Bets")->GetComponent<SliderMenu>();
    ann->TapAndSettle(kNext);
    ASSERT_EQ(slider->currentItemIndex, 1);
    EXPECT_EQ(slider->SelectedDidItem->entryFee, config_->bidCards[1].entryFee);
    EXPECT_EQ(slider->SelectedDidItem->prizeText->text, Config::GetAbreviation(2LL * config_->bidCards[1].entryFee));
    slider->Prev();
    slider->Prev();
    EXPECT_EQ(slider->currentItemIndex, 0);
    EXPECT_FALSE(ann->Shown("OnlineCanvas/OnlineConfig/Bets/Prev"));
    ann->TapAndSettle("OnlineCanvas/OnlineConfig/Mode/Quick", 0.1);
    EXPECT_EQ(ann->state.Mode, GameMode::Quick);
    EXPECT_EQ(slider->SelectedDidItem->gameModeText->text, "QUICK:");

    // Bob waits at the same mode and bet; Ann's play takes her to the matchmaking screen and to him.
    const int fee = config_->bidCards[0].entryFee;
    bob->LookForMatch(GameMode::Quick, GameType::TwoPlayer, fee);
    ann->TapAndSettle(kPlay, 0.1);
    ASSERT_TRUE(ann->Shown(kWaiting));
    EXPECT_EQ(ann->state.PayoutCoins, fee);
    MatchController* waiting = ann->Waiting();
    std::vector<Client*> all{ann.get(), bob.get()};
    ASSERT_TRUE(RunAll(all, [&] { return waiting->Searching() || !ann->state.mOpponents.empty(); }, 5, true));
    EXPECT_TRUE(ann->Shown("OnlineCanvas/MatchScreen/Players/Opponent1"));
    EXPECT_FALSE(ann->Shown("OnlineCanvas/MatchScreen/Players/Opponent2")) << "two seats: one opponent slot";
    ASSERT_TRUE(RunAll(all, [&] { return waiting->coinsFlown > 0; }, 20, true)) << "the start sequence did not run";
    EXPECT_EQ(ann->bot.ReadText("OnlineCanvas/MatchScreen/Players/Opponent1/Name").value_or(""), "Bob");
    EXPECT_FALSE(waiting->Searching()) << "the search sound stops when the room is full";
    ASSERT_TRUE(RunAll(all, [&] { return ann->InMatch() && bob->InMatch(); }, 20, true));
    EXPECT_EQ(waiting->coinsFlown, 2 * 6) << "both seats' fees flew into the pot";
    ASSERT_EQ(ann->state.mOpponents.size(), 1u);
    EXPECT_EQ(ann->state.mOpponents.front().mId, bob->id());
    EXPECT_EQ(ann->state.Mode, GameMode::Quick);
}

TEST_F(SetupScreens, DifferentBetsNeverMeetAndAFourSeatRoomFillsWithComputers) {
    auto ann = NewMenuClient("Ann", 41);
    auto bob = NewClient("Bob", 42);
    bob->LookForMatch(GameMode::Classic, GameType::FourPlayer, config_->bidCards[1].entryFee);
    ann->TapAndSettle(kFour);
    ASSERT_TRUE(ann->Shown(kSetup));
    EXPECT_EQ(ann->bot.ReadText("OnlineCanvas/OnlineConfig/Header/Title").value_or(""), "FOUR PLAYERS");
    ann->TapAndSettle(kPlay, 0.1);  // the first table: not Bob's
    std::vector<Client*> all{ann.get(), bob.get()};
    MatchController* waiting = ann->Waiting();
    ASSERT_TRUE(RunAll(all, [&] { return waiting->Searching(); }, 3, true));
    EXPECT_TRUE(ann->Shown("OnlineCanvas/MatchScreen/Players/Opponent3"));
    ASSERT_TRUE(RunAll(all, [&] { return ann->InMatch() && bob->InMatch(); }, 30, true));
    ASSERT_EQ(ann->state.mOpponents.size(), 3u);
    for (const Opponent& o : ann->state.mOpponents) EXPECT_TRUE(o.isBot()) << o.mId << " met at another bet";
    for (const Opponent& o : bob->state.mOpponents) EXPECT_TRUE(o.isBot()) << o.mId << " met at another bet";
    EXPECT_EQ(waiting->coinsFlown, 4 * 6);
}

TEST_F(SetupScreens, ABetThePlayerCannotPayOpensTheOfferInsteadOfAMatch) {
    auto ann = NewMenuClient("Ann", 51);
    ann->state.PlayerData.SetCoins(config_->bidCards[0].entryFee - 1);
    ann->TapAndSettle(kTwo);
    ann->TapAndSettle(kPlay);
    EXPECT_FALSE(ann->Shown(kWaiting));
    EXPECT_TRUE(ann->Shown("EconomyPopups/Shortfall"));
    EXPECT_FALSE(ann->roomService().inRoom());
}

TEST_F(SetupScreens, CoinsSpentElsewhereDuringTheWaitAreNeverTakenBelowZero) {
    auto ann = NewMenuClient("Ann", 55);
    auto bob = NewClient("Bob", 56);
    const int fee = config_->bidCards[0].entryFee;
    bob->LookForMatch(GameMode::Classic, GameType::TwoPlayer, fee);
    ann->TapAndSettle(kTwo);
    ann->TapAndSettle(kPlay, 0.1);
    ASSERT_TRUE(ann->Shown(kWaiting));
    // The card let her play; by the time the board is ready the coins went elsewhere.
    ann->state.PlayerData.SetCoins(fee - 1);
    std::vector<Client*> all{ann.get(), bob.get()};
    ASSERT_TRUE(RunAll(all, [&] { return bob->InMatch(); }, 30, true)) << "the two did not meet";
    RunAll(all, [] { return false; }, 3, true);
    EXPECT_EQ(ann->state.PlayerData.Coins(), fee - 1) << "the fee was taken on credit";
    EXPECT_FALSE(ann->roomService().inRoom()) << "she plays without having paid";
}

TEST_F(SetupScreens, TheChallengeSetUpStartsAtQuickAndSendsTheChosenTableOnlyWhenItCanBePaid) {
    auto ann = NewMenuClient("Ann", 57);
    ChallengeLog challenges;
    const int& sent = challenges.sent;
    const char* screen = "OnlineCanvas/ChallengeConfig";
    PlayerFriend marta;
    marta.mId = "B07A44C1D2E3F405";
    marta.mName = "Marta";
    ann->state.Type = GameType::FourPlayer;
    ann->state.Mode = GameMode::Master;
    Events::RequestChallengeConfig.Call(marta, config_->customAvatars[2]);
    ann->bot.StepSeconds(0.8);
    ASSERT_TRUE(ann->Shown(screen));
    EXPECT_EQ(ann->state.Type, GameType::TwoPlayer);
    EXPECT_EQ(ann->state.Mode, GameMode::Quick);
    EXPECT_EQ(ann->bot.ReadText(std::string(screen) + "/Header/Title").value_or(""), "CHALLENGE MARTA");

    // The second table costs more than she has: the offer, and no challenge.
    ann->TapAndSettle("OnlineCanvas/ChallengeConfig/Bets/Next");
    ann->state.PlayerData.SetCoins(config_->bidCards[1].entryFee - 1);
    ann->TapAndSettle("OnlineCanvas/ChallengeConfig/Play");
    EXPECT_EQ(sent, 0);
    EXPECT_TRUE(ann->Shown("EconomyPopups/Shortfall"));
    ann->TapAndSettle("EconomyPopups/Shortfall/Frame/Later");
    // With the coins: the challenge at that table goes, and the screen closes.
    ann->state.PlayerData.SetCoins(config_->bidCards[1].entryFee);
    ann->TapAndSettle("OnlineCanvas/ChallengeConfig/Play");
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(ann->state.mRegion, 1);
    EXPECT_EQ(ann->state.PayoutCoins, config_->bidCards[1].entryFee);
    EXPECT_FALSE(ann->Shown(screen));
}

TEST_F(SetupScreens, AloneFor45SecondsTheWaitGivesUpAndBackCancelsEveryStep) {
    ToastLog toasts;
    auto ann = NewMenuClient("Ann", 61);
    ann->rooms->fillWait = 1000;  // no computers: Ann stays alone
    std::vector<Client*> all{ann.get()};
    ann->TapAndSettle(kTwo);
    ann->TapAndSettle(kPlay, 0.1);
    ASSERT_TRUE(RunAll(all, [&] { return ann->roomService().inRoom(); }, 5, true));
    // The stepped clock runs ahead of real time now: only the wait's own steps are due.
    ASSERT_TRUE(RunAll(all, [&] { return !ann->Shown(kWaiting); }, 50));
    EXPECT_GE(ann->engine.time().time, 45);
    ASSERT_FALSE(toasts.texts.empty());
    EXPECT_EQ(toasts.texts.back(), MatchController::kNotFound);
    RunAll(all, [&] { return !ann->roomService().inRoom(); }, 5, true);
    EXPECT_FALSE(ann->roomService().inRoom());

    // Back while the room is on its way: nothing follows, though the computers would come after 5 s.
    ann->rooms->fillWait = 5;
    ann->state.isLogedIn = true;
    ann->TapAndSettle(kTwo);
    ann->TapAndSettle(kPlay, 0.65);
    ASSERT_TRUE(ann->Shown(kWaiting));
    ASSERT_TRUE(ann->bot.Tap(kBack).ok());
    EXPECT_FALSE(ann->Shown(kWaiting));
    RunAll(all, [] { return false; }, 8, true);
    EXPECT_FALSE(ann->InMatch()) << "a match started after leaving the wait";
    EXPECT_FALSE(ann->roomService().inRoom());
    EXPECT_TRUE(ann->Shown(kTwo)) << "the menu stays usable";
    toasts.texts.clear();
    RunAll(all, [] { return false; }, 50);
    EXPECT_TRUE(toasts.texts.empty()) << "the time-out of the left wait still ran";
}

// Alerts raised anywhere in the process.
struct AlertLog {
    std::vector<std::string> titles;
    void On(std::string title, std::string /*text*/) { titles.push_back(std::move(title)); }
    AlertLog() { Events::RequestAlertPopup += Event<std::string, std::string>::Bind(this, &AlertLog::On); }
    ~AlertLog() { Events::RequestAlertPopup -= Event<std::string, std::string>::Bind(this, &AlertLog::On); }
};

TEST_F(SetupScreens, AServerThatStopsDuringTheWaitEndsItWithAnAlertAndTheMenuGoesOn) {
    AlertLog alerts;
    auto own = std::make_unique<test::TestServer>("sqlite");
    auto ann = std::make_unique<MenuClient>(own->port(), config_, "Ann", 71);
    ASSERT_TRUE(ann->rooms && ann->rooms->isInLobby);
    ann->rooms->fillWait = 1000;  // no computers: Ann waits alone
    std::vector<Client*> all{ann.get()};
    ann->TapAndSettle(kTwo);
    ann->TapAndSettle(kPlay, 0.1);
    ASSERT_TRUE(RunAll(all, [&] { return ann->roomService().inRoom(); }, 5, true));

    own.reset();  // the server stops
    ASSERT_TRUE(RunAll(all, [&] { return !alerts.titles.empty(); }, 20, true)) << "no word of the lost server";
    EXPECT_EQ(alerts.titles.back(), MatchController::kLostTitle);
    EXPECT_FALSE(ann->Shown(kWaiting));
    RunAll(all, [] { return false; }, 50);
    EXPECT_FALSE(ann->InMatch()) << "a match started without a server";
    EXPECT_EQ(alerts.titles.size(), 1u);
    // The menu still works: the computer match's set-up opens.
    ASSERT_TRUE(ann->Shown("PopupCanvas/AlertPopup"));
    ann->TapAndSettle("PopupCanvas/AlertPopup/Frame/Close");
    if (ann->Shown(kSetup)) ann->TapAndSettle("OnlineCanvas/OnlineConfig/Back");
    ann->TapAndSettle("MenuCanvas/MainMenu/Home/PlayOffline");
    EXPECT_TRUE(ann->Shown("MenuPopups/OfflineConfig"));
}

TEST_F(SetupScreens, APrivateRoomMadeInTheDialogsIsJoinedByItsCodeAndAShortCodeIsRefused) {
    auto ann = NewMenuClient("Ann", 71);
    auto bob = NewClient("Bob", 72);
    ann->TapAndSettle(kPrivate);
    ASSERT_TRUE(ann->Shown("OnlineCanvas/PrivateConfig/PlayWithFriends"));
    // The join dialog takes only eight digits.
    ann->TapAndSettle("OnlineCanvas/PrivateConfig/PlayWithFriends/Join");
    ASSERT_TRUE(ann->Shown("OnlineCanvas/PrivateConfig/JoinRoom"));
    auto* join = ann->bot.Find("OnlineCanvas/PrivateConfig/JoinRoom/JoinById")->GetComponent<engine::Button>();
    ASSERT_TRUE(ann->bot.Type("OnlineCanvas/PrivateConfig/JoinRoom/Code", "1234567").ok());
    EXPECT_FALSE(join->interactable);
    EXPECT_TRUE(ann->Shown("OnlineCanvas/PrivateConfig/JoinRoom/Hint"));
    (void)ann->bot.Tap("OnlineCanvas/PrivateConfig/JoinRoom/JoinById");
    ann->bot.StepSeconds(1);
    EXPECT_TRUE(ann->Shown("OnlineCanvas/PrivateConfig/JoinRoom")) << "a short code was sent";
    for (const char* bad : {"1234 567", "abcdefgh", "12345678 "}) EXPECT_FALSE(IsRoomCode(bad)) << bad;
    EXPECT_TRUE(IsRoomCode("01234567"));
    ann->TapAndSettle("OnlineCanvas/PrivateConfig/Back");
    EXPECT_FALSE(ann->Shown("OnlineCanvas/PrivateConfig"));

    // Create: the mode, then the wait shows the room's code; Bob joins by it and Ann starts.
    ann->TapAndSettle(kPrivate);
    ann->TapAndSettle("OnlineCanvas/PrivateConfig/PlayWithFriends/Create");
    ASSERT_TRUE(ann->Shown("OnlineCanvas/PrivateConfig/SelectMode"));
    ann->TapAndSettle("OnlineCanvas/PrivateConfig/SelectMode/Master");
    ASSERT_TRUE(ann->Shown(kWaiting));
    EXPECT_EQ(ann->state.Mode, GameMode::Master);
    EXPECT_EQ(ann->state.PayoutCoins, 0);
    std::vector<Client*> all{ann.get(), bob.get()};
    const char* codeText = "OnlineCanvas/MatchScreen/Header/Private/Code/Panel/Text";
    ASSERT_TRUE(RunAll(all, [&] { return IsRoomCode(ann->bot.ReadText(codeText).value_or("")); }, 5, true));
    const std::string code = *ann->bot.ReadText(codeText);
    EXPECT_TRUE(ann->Shown("OnlineCanvas/MatchScreen/Header/Private/Code/Start"));
    // Back in the private wait asks first; STAY keeps the room.
    ann->TapAndSettle(kBack);
    ASSERT_TRUE(ann->Shown("OnlineCanvas/LeaveRoomPopup"));
    ann->TapAndSettle("OnlineCanvas/LeaveRoomPopup/Frame/Stay");
    EXPECT_FALSE(ann->Shown("OnlineCanvas/LeaveRoomPopup"));
    EXPECT_TRUE(ann->Shown(kWaiting));
    EXPECT_TRUE(ann->roomService().inRoom());
    bob->JoinPrivate(code, GameMode::Master);
    ASSERT_TRUE(RunAll(all, [&] { return ann->state.mOpponents.size() == 1; }, 10, true));
    EXPECT_EQ(ann->bot.ReadText("OnlineCanvas/MatchScreen/Players/Opponent1/Name").value_or(""), "Bob");
    ASSERT_TRUE(ann->bot.Tap("OnlineCanvas/MatchScreen/Header/Private/Code/Start").ok());
    ASSERT_TRUE(RunAll(all, [&] { return ann->InMatch() && bob->InMatch(); }, 20, true));
    EXPECT_EQ(bob->state.Mode, GameMode::Master);

    // The results window of a private match goes back to its room: the wait shows the people still
    // in it, and the host can start again.
    ann->state.returnToRoom = code;
    ann->state.gameSceneStarted = false;
    ann->engine.scenes().LoadScene(kMenuSceneIndex);
    ASSERT_TRUE(RunAll(all, [&] { return ann->Shown(kWaiting); }, 10, true)) << "the room's wait did not show";
    RunAll(all, [] { return false; }, 1, true);
    EXPECT_EQ(ann->bot.ReadText("OnlineCanvas/MatchScreen/Players/Opponent1/Name").value_or(""), "Bob");
    EXPECT_EQ(ann->state.mPlayersCount, 2);
    EXPECT_TRUE(ann->bot.Find("OnlineCanvas/MatchScreen/Header/Private/Code/Start")->GetComponent<engine::Button>()->interactable);
}

}  // namespace
}  // namespace ludo
