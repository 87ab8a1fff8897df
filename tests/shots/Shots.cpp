// ludo-shots: one headless picture of every screen and popup, each in a fixed, seeded state and named
// after what it shows (the list: ludo-shots --list, or docs/shots.md). `./dev shots DIR` runs it.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "apps/common/CommandLine.h"
#include "engine/core/Log.h"
#include "engine/sdl/App.h"
#include "game/account/login/BackendManager.h"
#include "game/account/login/PlayGamesController.h"
#include "services/ServerConnection.h"
#include "game/core/startup/StartupScene.h"
#include "game/core/config/Config.h"
#include "game/core/config/StaticDataController.h"
#include "game/economy/ChestTimers.h"
#include "game/economy/Levels.h"
#include "game/economy/DailyRewards.h"
#include "game/economy/FreeRewards.h"
#include "game/economy/RewardClock.h"
#include "game/economy/Wallet.h"
#include "game/economy/screens/CurrencyController.h"
#include "game/menus/MainMenu.h"
#include "game/social/ChatPacks.h"
#include "game/social/Profiles.h"
#include "game/ads/AdScreens.h"
#include "game/ads/AdsManager.h"
#include "game/shop/screens/ShopScreens.h"
#include "game/core/state/GameManager.h"
#include "game/match/screen/GameDiceController.h"
#include "game/core/config/Config.h"
#include "game/core/config/StaticDataController.h"
#include "game/match/fairdice/MatchLogDice.h"
#include "game/match/screen/GameFinishWindowController.h"
#include "game/match/screen/GameGUIController.h"
#include "game/match/results/MatchRewards.h"
#include "game/match/screen/LudoGameController.h"
#include "game/match/screen/LudoPawnController.h"
#include "game/match/screen/MatchContext.h"
#include "game/match/screen/MatchScene.h"
#include "game/match/screen/PlayerController.h"
#include "game/match/Board.h"
#include "game/match/notation/SavedMatch.h"
#include "game/account/Social.h"
#include "game/online/matchmaking/MatchController.h"
#include "game/online/setup/OfflineMatchSetup.h"
#include "tests/match_screen/OfflineMatch.h"
#include "tests/wayin/WayInScenes.h"

namespace {

namespace fs = std::filesystem;
using ludo::GameMode;
using ludo::GameType;

// One run of the app for one picture: a fresh app, the way-in scenes with fixed clock and seeds, and
// the match scene.
class Stage {
public:
    // `online`: the login screen gets a backend session, on a server address where nothing listens,
    // so that every login ends in its failure popup the same way each run.
    Stage(int width, int height, bool online = false) : width_(width), height_(height) {
        engine::AppOptions options;
        options.headless = true;
        options.width = width;
        options.height = height;
        options.engine.assetsRoot = fs::path(LUDO_SOURCE_DIR) / "assets";
        auto created = engine::App::Create(options);
        if (!created.ok()) throw std::runtime_error(created.status().ToString());
        app_ = std::move(*created);
        bot_ = std::make_unique<engine::Automation>(app_->MakeAutomation());
        if (online) {
            ludo::testing::RegisterWayInScenes(engine(), [this] { return backend_.get(); });
            connection_ = std::make_unique<ludo::services::ServerConnection>(
                [this](std::function<void()> work) { engine().mainThread().Post(std::move(work)); },
                ludo::net::Endpoint{"127.0.0.1", 1});
            backend_ = std::make_unique<ludo::BackendManager>(engine(), connection_->services(), secrets_,
                                                              ludo::GameManager::Instance(), clock_);
        } else {
            ludo::testing::RegisterWayInScenes(engine());
        }
        RegisterMatch(5);
        engine().scenes().LoadScene(ludo::kStartupSceneIndex);
        bot().StepFrames(2);
    }
    ~Stage() {
        extra.reset();  // what a shot built on the app goes first
        backend_.reset();
        connection_.reset();
        // The scenes go before the state their components still use while they are destroyed.
        bot_.reset();
        app_.reset();
        ludo::testing::ResetAppState();
    }

    engine::Engine& engine() { return app_->engine(); }
    engine::Automation& bot() { return *bot_; }
    std::shared_ptr<void> extra;  // objects a shot adds to the app (the friends' push handler)

    engine::Status Save(const fs::path& file) { return app_->SaveScreenshot(file, width_, height_); }

    // Taps, and reports a path that could not be tapped (the picture would not show what it says).
    void Tap(const std::string& path) {
        if (auto tapped = bot().Tap(path); !tapped.ok()) throw std::runtime_error("cannot tap " + path + ": " + tapped.message());
    }
    void Until(const std::function<bool()>& condition, double seconds, const std::string& what) {
        if (!bot().StepUntil(condition, seconds)) throw std::runtime_error("timed out waiting for " + what);
    }

    void ToLogin() { bot().StepSeconds(5); }
    // Steps frames with real time between them, for answers of the network thread.
    void UntilAnswered(const std::function<bool()>& condition, const std::string& what) {
        for (int i = 0; i < 5000 && !condition(); ++i) {
            bot().StepFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!condition()) throw std::runtime_error("timed out waiting for " + what);
    }
    void Type(const std::string& path, const std::string& text) {
        if (auto typed = bot().Type(path, text); !typed.ok()) throw std::runtime_error("cannot type into " + path + ": " + typed.message());
    }
    void ToMenu() {
        ToLogin();
        Tap("LoginCanvas/LoginOptions/LoginPanel/PlayOffline");
        bot().StepSeconds(2);
    }

    // The offline set-up of Anna, Ben and the computer at three seats (people sharing the device).
    void SetUpPeople() {
        ToMenu();
        Tap("MenuCanvas/MainMenu/Home/PlayOffline");
        bot().StepSeconds(1);
        const std::string f = "MenuPopups/OfflineConfig/Frame";
        Tap(f + "/Players/Three");
        Tap(f + "/Opponents/Local");
        Type(f + "/Seats/Seat1/Name", "Anna");
        Type(f + "/Seats/Seat2/Name", "Ben");
        Tap(f + "/Seats/Seat2/Person");
        Tap(f + "/Seats/Seat3/Computer");
        bot().StepSeconds(0.3);
    }
    // Plays by taps for the person whose seat is in turn until `done`.
    void PlayPeopleUntil(const std::function<bool()>& done, double seconds, const std::string& what) {
        const double end = engine().time().time + seconds;
        while (!done() && engine().time().time < end) {
            auto* rules = ludo::LudoGameController::Instance();
            bool tapped = false;
            if (gui() && rules && !bot().IsActive("GameCanvas/StartPopup")) {
                const int s = rules->pos.currentSeat;
                ludo::PlayerController* p = seat(s);
                if (!p->IsBot && p->mDice->clickable() && !p->mDice->rolling)
                    tapped = bot().Tap("GameCanvas/Seat" + std::to_string(s) + "/Dice").ok();
                for (int i = 0; i < 4 && !tapped && !p->IsBot; ++i)
                    if (p->mPawns[static_cast<std::size_t>(i)]->button->interactable)
                        tapped = bot().Tap("GameCanvas/Pawns/Pawn" + std::to_string(s) + "_" + std::to_string(i)).ok();
            }
            if (!tapped) bot().StepFrames(1);
        }
        if (!done()) throw std::runtime_error("timed out waiting for " + what);
    }

    // An offline match straight from the start-up scene, the computer seats' profiles adjusted by
    // `adjust`; the local player's rolls can be forced through forcing().
    void StartMatch(GameMode mode, int players, std::uint64_t seed,
                    const std::function<void(ludo::GameManager&)>& adjust = {}) {
        bot().frameTime = 1.0 / 30.0;
        ludo::testing::SetUpOfflineMatch(mode, players, seed);
        if (adjust) adjust(ludo::GameManager::Instance());
        RegisterMatch(seed);
        engine().scenes().LoadScene(ludo::kMatchSceneName);
        bot().StepFrames(2);
        auto forcing = std::make_shared<ludo::testing::ForcingRandom>(seed * 7919 + 1);
        forcing_ = forcing.get();
        ludo::LudoGameController::Instance()->random = forcing;
    }
    ludo::testing::ForcingRandom& forcing() { return *forcing_; }
    // A match at the local player's first roll, in the given position when there is one.
    void AtMyTurn(GameMode mode, int players, std::uint64_t seed, const char* position = nullptr) {
        StartMatch(mode, players, seed);
        UntilMyDice();
        if (position) ShowPosition(position);
    }
    // Taps and lets the screen settle (a panel flies in).
    void TapAndWait(const std::string& path, double seconds = 1) {
        Tap(path);
        bot().StepSeconds(seconds);
    }

    ludo::GameGUIController* gui() const { return ludo::GameGUIController::Instance(); }
    ludo::PlayerController* seat(int i) const { return gui()->mPlayers[static_cast<std::size_t>(i)]; }
    bool MyDiceReady() const {
        return seat(0)->mDice->clickable() && !seat(0)->mDice->rolling && !bot_->IsActive("GameCanvas/StartPopup");
    }
    void UntilMyDice() { Until([this] { return MyDiceReady(); }, 120, "the local player's dice"); }
    bool PawnChoiceShown() const {
        for (ludo::LudoPawnController* p : seat(0)->mPawns)
            if (p->button->interactable) return true;
        return false;
    }
    void ShowPosition(const std::string& json) {
        if (auto shown = ludo::testing::ShowPosition(json); !shown.ok()) throw std::runtime_error("position: " + shown.message());
    }
    // Rolls `value` for the local player by a tap on the dice.
    void Roll(int value) {
        UntilMyDice();
        forcing().nextDice.push_back(value);
        Tap("GameCanvas/Seat0/Dice");
    }
    // Plays the local seat by taps for `seconds` of game time.
    void PlayFor(double seconds) {
        const double end = engine().time().time + seconds;
        while (engine().time().time < end) {
            bool tapped = false;
            if (MyDiceReady()) tapped = bot().Tap("GameCanvas/Seat0/Dice").ok();
            for (int i = 0; i < 4 && !tapped; ++i)
                if (seat(0)->mPawns[static_cast<std::size_t>(i)]->button->interactable)
                    tapped = bot().Tap("GameCanvas/Pawns/Pawn0_" + std::to_string(i)).ok();
            if (!tapped) bot().StepFrames(1);
        }
    }

private:
    void RegisterMatch(std::uint64_t seed) {
        engine().scenes().Register({ludo::kMatchSceneIndex, ludo::kMatchSceneName,
                                    [seed](engine::Engine& e) {
                                        ludo::MatchSceneOptions o;
                                        o.seed = seed;
                                        o.extraScreens = [](engine::Engine& en) { ludo::BuildChatListener(en); };
                                        o.resultsWindow = true;
                                        ludo::BuildMatchScene(e, o);
                                    },
                                    {}});
    }

    int width_, height_;
    std::unique_ptr<engine::App> app_;
    engine::MemorySettingsStore secrets_;
    engine::FixedWallClock clock_{638000000000000000LL};
    std::unique_ptr<ludo::services::ServerConnection> connection_;
    std::unique_ptr<ludo::BackendManager> backend_;
    std::unique_ptr<engine::Automation> bot_;
    ludo::testing::ForcingRandom* forcing_ = nullptr;
};

struct Shot {
    const char* name;  // the file is <name>.png
    const char* shows;
    std::function<void(Stage&)> stage;
    bool online = false;  // the login screen has a backend session (see Stage)
};

constexpr const char* kEmailFrame = "LoginCanvas/EmailLogin/Frame";

void ToEmail(Stage& s) {
    s.ToLogin();
    s.Tap("LoginCanvas/LoginOptions/LoginPanel/Accounts/Email");
    s.bot().StepSeconds(1);
}

void SetOpponent(ludo::GameManager& gm, std::size_t i, const std::string& name, int dice, int pawn) {
    if (i >= gm.mOpponents.size()) return;
    auto& data = gm.mOpponents[i].data;
    data["PLAYER_NAME"].Value = name;
    data["PLAYER_DICE"].Value = std::to_string(dice);
    data["PLAYER_PAWN"].Value = std::to_string(pawn);
}

// The local seat one step from finishing: its last pawn on the last home-column square.
constexpr const char* kAlmostDone2 =
    R"({"mode": "classic", "turn": 0, "seats": [{"seat": 0, "pawns": [56, 56, 56, 55]},
        {"seat": 2, "pawns": [-1, 12, 30, -1]}]})";
constexpr const char* kAlmostDone3 =
    R"({"mode": "classic", "turn": 0, "seats": [{"seat": 0, "pawns": [56, 56, 56, 55]},
        {"seat": 1, "pawns": [-1, 12, 30, -1]}, {"seat": 2, "pawns": [4, -1, 22, 40]}]})";

// A block of the local seat and one of seat 1, in a Master match of three.
constexpr const char* kTwoBlocks = R"({"mode": "master", "turn": 0, "seats": [
    {"seat": 0, "pawns": [-1, 14, 14, 30], "blocks": [[1, 2]]},
    {"seat": 1, "pawns": [20, 20, -1, 44], "blocks": [[0, 1]]},
    {"seat": 2, "pawns": [-1, -1, 3, 9]}]})";

// The menu as a signed-in player sees it: chest slots on the home page and the tabs open. The
// player's data is kept in the engine's settings, so chest timers and owed rewards have a store.
// The dice of a match of two people and two computers with fixed secrets: `rolls` rolls, the
// seed when `revealed`.
ludo::match::fair::MatchLogDice ShotDice(std::size_t rolls, bool revealed) {
    namespace fair = ludo::match::fair;
    const std::string seed = "6f1c0a9e3b5d47c2a8e1f0b9d3c6a5e47b2d9f0c1e8a3b6d5c4f7e2a1b0c9d8e";
    ludo::match::fair::MatchLogDice dice;
    dice.hash = fair::SeedHash(seed);
    dice.contributions = {{"9F2C41D07B5AE318", std::string(64, 'a')}, {"B07A5E3C19D2F406", std::string(64, 'c')}};
    const auto key = fair::DiceKey::Make(seed, dice.contributions);
    const char* seats[] = {"9F2C41D07B5AE318", "_BOT_2", "B07A5E3C19D2F406", "_BOT_4"};
    for (std::size_t n = 0; n < rolls; ++n) dice.rolls.push_back({seats[n % 4], key->Roll(n)});
    if (revealed) dice.seed = seed;
    return dice;
}

ludo::PlayerData& OnlineMenu(Stage& s) {
    s.ToMenu();
    ludo::GameManager& gm = ludo::GameManager::Instance();
    gm.PlayerData.AttachStores(&s.engine().settings());
    gm.OfflineMode = false;
    ludo::Events::RequestUpdateUI.Call();
    s.bot().StepFrames(2);
    return gm.PlayerData;
}

// A player with a history: statistics, a level, two avatars and a frame bought.
void ProfilePlayer(ludo::PlayerData& player) {
    player.SetPlayerName("Annika_7");
    player.SetPlayerLevel(12);
    player.SetPlayerXp(1234);
    player.SetPlayedGames(48);
    player.SetTwoPlayerWins(19);
    player.SetFourPlayerWins(8);
    player.SetTotalWins(27);
    player.SetTotalEarnings(184500);
    player.SetGems(35);
    player.SetPlayerCountryFlag("DE");
    const auto& config = *ludo::StaticDataController::Instance()->mConfig;
    player.SetAvatarIndex(3);
    auto avatars = player.AvatarsList(static_cast<int>(config.customAvatars.size()));
    for (auto& a : avatars)
        if (a.id <= 5) a.isLocked = false, a.isRevealed = true;
    player.SetAvatarsList(avatars);
    auto frames = player.AvatarFramesList(static_cast<int>(config.customAvatarFrames.size()));
    for (auto& f : frames)
        if (f.id <= 2) f.isLocked = false, f.isRevealed = true;
    player.SetAvatarFramesList(frames);
    player.SetAvatarFrameIndex(2);
    ludo::Events::RequestProfileUpdateUI.Call();
}

// The chat popup over the local seat, as its button opens it in a room match (an offline match
// has no button: its messages would only show on this device).
template <typename S>
void OpenChat(S& s) {
    ludo::PlayerController* me = s.seat(0);
    ludo::Events::RequestChatPopup.Call(me->mChatBubble, me->mChatBubbleText, me->mChatbubbleImage);
}

// A guest logged in, as the settings' account rows read it.
void SignedInGuest() {
    ludo::GameManager& gm = ludo::GameManager::Instance();
    gm.isLogedIn = true;
    gm.PlayerData.SetLoginType("GUEST");
}

// A component of a screen the shot drives directly.
template <typename T>
T* ShopComponent(Stage& s, const std::string& path) {
    engine::Node* n = s.engine().Find(path);
    T* c = n ? n->GetComponent<T>() : nullptr;
    if (!c) throw std::runtime_error("no " + path);
    return c;
}

// The ads started as after the age question, without the run's app-open ad.

void StartAds(Stage& s) {
    s.engine().settings().SetInt("USERAGE", 25);
    ludo::AdsManager* ads = ludo::AdsManager::Instance();
    if (!ads) throw std::runtime_error("no ad controller");
    ads->OpenAppShownInSession = true;
    ads->InitialiseAll();
    s.bot().StepFrames(2);
}

const ludo::Config& Catalogues() { return *ludo::StaticDataController::Instance()->mConfig; }
engine::FixedWallClock& MenuClock() { return *ludo::testing::MenuClock(); }

// The results window of a room match of `players` seats in which the local player took `place`
// (the others in seat order), every seat a person's, at the bet card 3 with a fee of 500;
// `othersStay` people still in the room. Shown after `seconds`.
ludo::GameFinishWindowController* ShowResults(Stage& s, int players, int place, double seconds, int xp = 1) {
    s.StartMatch(GameMode::Classic, players, 5, [players](ludo::GameManager& gm) {
        const char* names[] = {"Marta", "Jonas", "Priya"};
        for (int i = 0; i + 1 < players; ++i) SetOpponent(gm, static_cast<std::size_t>(i), names[i], i + 2, i + 1);
    });
    s.UntilMyDice();
    s.bot().StepSeconds(11);  // the start's hint has come and gone
    ludo::GameManager& gm = ludo::GameManager::Instance();
    ludo::PlayerData& player = gm.PlayerData;
    player.AttachStores(&s.engine().settings());  // where the owed prize waits for its coins
    player.SetPlayerXp(xp);
    player.SetTotalWins(4);
    player.SetTotalEarnings(6500);
    player.UpdateOrAddUserData("GAMES_PLAYED", "9");
    const ludo::GameType type = players == 2 ? ludo::GameType::TwoPlayer : ludo::GameType::FourPlayer;
    gm.Type = type;
    gm.mRegion = 3;
    gm.PayoutCoins = Catalogues().bidCards[3].entryFee;
    ludo::GameGUIController* gui = s.gui();
    gui->IsGameFinished = true;
    gui->StopTimers();
    std::vector<ludo::PlayerController*> order(static_cast<std::size_t>(players));
    int next = 1;
    for (ludo::PlayerController* seat : gm.mActivePlayers) {
        if (next == place) ++next;
        const int at = seat == s.seat(0) ? place : next++;
        seat->matchPosition = at;
        seat->OnPlayerFinishedGame(at);
        order[static_cast<std::size_t>(at - 1)] = seat;
    }
    const ludo::MatchPrizes prizes = ludo::PrizesForPot(type, players, gm.PayoutCoins);
    ludo::Wallet wallet(player);
    ludo::MatchOutcome outcome{"SHOT-" + std::to_string(players) + "-" + std::to_string(place), type, gm.mRegion, place,
                               prizes.first, prizes.second};
    auto granted = ludo::GrantMatchResult(player, wallet, &Catalogues(), MenuClock(), outcome);
    ludo::GameFinishWindowController* window = gui->finishWindow;
    window->othersInRoom = [players] { return players - 1; };
    window->ShowWindow(order, prizes.first, prizes.second, granted);
    s.bot().StepSeconds(seconds);
    return window;
}

// A chest of kind in the next free slot, in state, `waited` seconds into its wait when unlocking.
void AddChest(Stage& s, int kind, int state, int waited = 0) {
    ludo::PlayerData& player = ludo::GameManager::Instance().PlayerData;
    auto chest = Catalogues().CreateChest(kind, s.engine().settings(), MenuClock());
    chest->mId += "-" + std::to_string(player.ChestList().size());
    chest->mState = state;
    player.AddToChests(*chest);
    if (state == ludo::kChestUnlocking)
        player.SetLocal(chest->mId, std::to_string(MenuClock().UtcTicks() - waited * engine::kTicksPerSecond));
}

// Every slot in another state: waiting, unlocking, ready, and the last one empty.
void FillChestSlots(Stage& s) {
    AddChest(s, 2, ludo::kChestLocked);
    AddChest(s, 1, ludo::kChestUnlocking, 1234);
    AddChest(s, 0, ludo::kChestReady);
    ludo::Events::RequestChestsUpdate.Call();
    s.bot().StepSeconds(1.2);
}

// Pieces for the equipment pictures: a few skins owned, some on their way, some with extra pieces.
void GiveSkins(ludo::PlayerData& player) {
    const ludo::Config& config = Catalogues();
    auto& dices = player.DicesList(config.customDices);
    const int dicePieces[] = {7, 3, 9, 11, 0, 14, 5, 0};
    for (auto& d : dices) d.mPiecesCount = d.id < 8 ? dicePieces[d.id] : 0;
    player.UpdateDice();
    auto& pawns = player.PawnsList(config.customPawns);
    const int pawnPieces[] = {6, 9, 2, 6, 0, 3};
    for (auto& p : pawns) p.mPiecesCount = p.id < 6 ? pawnPieces[p.id] : 0;
    player.UpdatePawn();
    player.SetDiceIndex(3);
}

// The reward clocks as a returning player finds them: the gift and two ad steps taken an hour ago,
// three days of the streak claimed, the fourth ready.
void ReturningPlayer(ludo::PlayerData& player) {
    const ludo::Config& config = Catalogues();
    engine::FixedWallClock earlier(MenuClock().UtcTicks() - ludo::kTicksPerHour);
    ludo::FreeRewards rewards(player, config, earlier);
    player.DeleteLocal(ludo::StoredKeys::NEXT_FREE_COINS_TIME_NAME);  // the top row has looked at the clock already
    ludo::Wallet wallet(player);
    if (auto gift = rewards.CollectGift()) wallet.Settle(gift->id);
    for (int i = 0; i < 2; ++i)
        if (auto step = rewards.RewardAdStep()) wallet.Settle(step->id);
    player.SetLocal(ludo::DailyRewards::kLastRewardKey, "3");
    player.SetLocal(ludo::DailyRewards::kLastRewardTimeKey, ludo::RoundTripText(MenuClock().UtcTicks() - 25 * ludo::kTicksPerHour));
}


// The online set-up of a signed-in player, as the menu's play button opens it.
void ShowOnlineSetup(Stage& s, ludo::GameType type) {
    OnlineMenu(s);
    ludo::GameManager::Instance().Type = type;
    ludo::Events::RequestGameConfig.Call();
    s.bot().StepSeconds(1);
}

// The private set-up with one of its dialogs: 0 create or join, 1 the mode, 2 the join dialog.
void ShowPrivateSetup(Stage& s, int dialog) {
    OnlineMenu(s);
    ludo::GameManager::Instance().Type = ludo::GameType::Private;
    ludo::Events::RequestPrivateConfig.Call(dialog);
    s.bot().StepSeconds(1);
}

// The matchmaking screen a moment after PLAY, alone in its room.
ludo::MatchController* ShowMatchmaking(Stage& s, ludo::GameType type, int fee) {
    ludo::PlayerData& player = OnlineMenu(s);
    player.SetPlayerName("Robin");
    player.SetPlayerLevel(7);
    ludo::GameManager& gm = ludo::GameManager::Instance();
    gm.Type = type;
    gm.PayoutCoins = fee;
    gm.JoinedByID = false;
    ludo::Events::RequestGameMatch.Call(std::string());
    gm.mPlayersCount = 1;
    s.bot().StepSeconds(1.4);
    return ShopComponent<ludo::MatchController>(s, "OnlineCanvas/MatchScreen");
}

// A person (or computer) seated as the room side seats it: listed and counted, then shown.
void SeatOpponent(Stage& s, ludo::MatchController* screen, const std::string& id, const std::string& name, int level,
                  int avatar) {
    ludo::GameManager& gm = ludo::GameManager::Instance();
    ludo::Opponent o;
    o.mId = id;
    o.data[std::string(ludo::StoredKeys::PLAYER_NAME_KEY)].Value = name;
    o.data[std::string(ludo::StoredKeys::PLAYER_LEVEL_KEY)].Value = std::to_string(level);
    const auto& avatars = Catalogues().customAvatars;
    if (avatar < static_cast<int>(avatars.size())) o.mAvatar = avatars[static_cast<std::size_t>(avatar)];
    gm.mOpponents.push_back(o);
    ++gm.mPlayersCount;
    screen->OnOpponentJoined(o);
    s.bot().StepSeconds(0.4);
}

}  // namespace
#include "game/social/screens/SocialScreens.h"
namespace {
#include "tests/shots/SocialShots.inc"

std::vector<Shot> Shots() {
    return {
        {"splash", "the splash with its loading bar", [](Stage& s) { s.bot().StepSeconds(2.5); }},
        {"login", "the login screen: play offline, the locked account buttons, quit", [](Stage& s) { s.ToLogin(); }},
        {"login-note", "the note an account button gives before the server exists",
         [](Stage& s) {
             s.ToLogin();
             s.Tap("LoginCanvas/LoginOptions/LoginPanel/Accounts/Guest");
             s.bot().StepSeconds(0.5);
         }},
        {"login-online", "the login screen with a server: every account button open",
         [](Stage& s) { s.ToLogin(); }, true},
        {"login-error", "the popup of a guest login the server did not answer",
         [](Stage& s) {
             s.ToLogin();
             s.Tap("LoginCanvas/LoginOptions/LoginPanel/Accounts/Guest");
             s.UntilAnswered([&] { return s.bot().IsActive("PopupCanvas/ErrorPopup"); }, "the error popup");
             s.bot().StepSeconds(1);
         },
         true},
        {"email-signin", "the e-mail popup's sign-in panel", [](Stage& s) { ToEmail(s); }, true},
        {"email-signin-error", "the sign-in panel refusing an address that starts with a capital",
         [](Stage& s) {
             ToEmail(s);
             s.Type(std::string(kEmailFrame) + "/SignIn/Email", "Ann@example.com");
             s.Type(std::string(kEmailFrame) + "/SignIn/Password", "secret1");
             s.Tap(std::string(kEmailFrame) + "/SignIn/SignIn");
             s.bot().StepSeconds(0.3);
         },
         true},
        {"email-signup", "the sign-up panel with a nickname too short",
         [](Stage& s) {
             ToEmail(s);
             s.Tap(std::string(kEmailFrame) + "/SignIn/CreateAccount");
             s.Type(std::string(kEmailFrame) + "/SignUp/Email", "ann@example.com");
             s.Type(std::string(kEmailFrame) + "/SignUp/Password", "secret1");
             s.Type(std::string(kEmailFrame) + "/SignUp/Nickname", "Ann");
             s.Tap(std::string(kEmailFrame) + "/SignUp/SignUp");
             s.bot().StepSeconds(0.3);
         },
         true},
        {"email-reset", "the reset panel's answer when the address is unknown (here: no server)",
         [](Stage& s) {
             ToEmail(s);
             s.Tap(std::string(kEmailFrame) + "/SignIn/Forgot");
             s.Type(std::string(kEmailFrame) + "/Reset/EmailArea/Email", "ann@example.com");
             s.Tap(std::string(kEmailFrame) + "/Reset/Send");
             s.UntilAnswered([&] { return s.bot().IsActive(std::string(kEmailFrame) + "/Reset/Error"); }, "the answer");
             s.bot().StepSeconds(0.3);
         },
         true},
        {"email-reset-form", "the reset panel before the address is sent",
         [](Stage& s) {
             ToEmail(s);
             s.Tap(std::string(kEmailFrame) + "/SignIn/Forgot");
             s.bot().StepSeconds(0.3);
         },
         true},
        {"login-identity-refused", "the identity sign-in dialog when the server does not answer",
         [](Stage& s) {
             s.ToLogin();
             s.Tap("LoginCanvas/LoginOptions/LoginPanel/Accounts/Google");
             s.bot().StepSeconds(1);
             s.Type("LoginCanvas/IdentityLogin/Frame/UserId", "gg-2002");
             s.Tap("LoginCanvas/IdentityLogin/Frame/SignIn");
             s.UntilAnswered(
                 [&] {
                     auto text = s.bot().ReadText("LoginCanvas/IdentityLogin/Frame/Error").value_or("");
                     return !text.empty() && text != "Signing in...";
                 },
                 "the refusal");
             s.bot().StepSeconds(0.3);
         },
         true},
        {"login-identity-cancelled", "the popup when the player closes the sign-in dialog",
         [](Stage& s) {
             s.ToLogin();
             s.Tap("LoginCanvas/LoginOptions/LoginPanel/Accounts/Facebook");
             s.bot().StepSeconds(1);
             s.Tap("LoginCanvas/IdentityLogin/Frame/Close");
             s.bot().StepSeconds(1.2);
         },
         true},
        {"login-identity", "the Facebook sign-in dialog of the server's development identity provider",
         [](Stage& s) {
             s.ToLogin();
             s.Tap("LoginCanvas/LoginOptions/LoginPanel/Accounts/Facebook");
             s.bot().StepSeconds(1);
             s.Type("LoginCanvas/IdentityLogin/Frame/UserId", "fb-1001");
             s.Type("LoginCanvas/IdentityLogin/Frame/Name", "Ann Smith");
             s.bot().StepSeconds(1);
         },
         true},
        {"login-no-network", "the login screen without a network",
         [](Stage& s) {
             if (auto* recording = dynamic_cast<engine::RecordingPlatform*>(&s.engine().platform()))
                 recording->reachable = false;
             s.ToLogin();
         }},
        {"loading", "the loading screen between two scenes",
         [](Stage& s) {
             s.ToLogin();
             s.Tap("LoginCanvas/LoginOptions/LoginPanel/PlayOffline");
             s.bot().StepSeconds(0.05);
         }},
        {"menu-home", "the main menu's home page offline: the computer match, the online entries and tabs locked",
         [](Stage& s) { s.ToMenu(); }},
        {"menu-home-sound-off", "the home page after the sound button muted the game",
         [](Stage& s) {
             s.ToMenu();
             s.Tap("MenuCanvas/MainMenu/Sound");
             s.bot().StepSeconds(0.3);
         }},
        {"exit", "the exit popup on the back key in the menu",
         [](Stage& s) {
             s.ToMenu();
             s.bot().PressBack();
             s.bot().StepSeconds(1);
         }},
        {"achievements", "the achievements screen of the game services: progress and the unlocked ones",
         [](Stage& s) {
             s.ToMenu();
             ludo::PlayGamesController games(nullptr);
             (void)games.Load(s.engine().options().assetsRoot / "data" / "achievements.json");
             const std::vector<ludo::services::AchievementState> progress = {
                 {"achievement_first_blood", 1, true},    {"achievement_pawn_destroyer", 37, false},
                 {"achievement_first_conquest", 1, true}, {"achievement_head_of_ludo", 12, false},
                 {"achievement_ludo_starter", 1, true},   {"achievement_fortuner_king", 4, false}};
             ludo::Events::RequestListPopup.Call("ACHIEVEMENTS", games.AchievementLines(progress));
             s.bot().StepSeconds(1);
         }},
        {"offline-setup", "the offline set-up popup with Quick and three players chosen",
         [](Stage& s) {
             s.ToMenu();
             s.Tap("MenuCanvas/MainMenu/Home/PlayOffline");
             s.bot().StepSeconds(1);
             s.Tap("MenuPopups/OfflineConfig/Frame/Mode/Quick");
             s.Tap("MenuPopups/OfflineConfig/Frame/Players/Three");
             s.bot().StepSeconds(0.3);
         }},
        {"offline-setup-people", "the offline set-up for people sharing the device: Anna, Ben and the computer",
         [](Stage& s) { s.SetUpPeople(); }},
        {"offline-continue", "the prompt of a saved unfinished match on the menu's offline entry",
         [](Stage& s) {
             s.ToMenu();
             ludo::match::SavedMatch saved;
             saved.position = ludo::match::Position::Start(ludo::match::Mode::Classic, 1, ludo::match::SeatsForPlayers(3));
             saved.position.currentSeat = 1;
             saved.boardTurn = 1;
             saved.seats = {{0, "Player_1", "Anna", false, 0, 0, 1},
                            {1, "Player_2", "Ben", false, 0, 0, 1},
                            {2, "_BOT_1", "Robo", true, 3, 1, 4}};
             saved.random = {1, 2, 3, 4};
             if (auto stored = ludo::OfflineMatchSetup::Store(s.engine().settings(), saved); !stored.ok())
                 throw std::runtime_error(stored.ToString());
             s.Tap("MenuCanvas/MainMenu/Home/PlayOffline");
             s.bot().StepSeconds(1);
         }},
        {"match-pass-and-play", "Ben's turn in a match of Anna, Ben and the computer on one device",
         [](Stage& s) {
             s.SetUpPeople();
             s.Tap("MenuPopups/OfflineConfig/Frame/Play");
             s.Until([&s] { return s.engine().scenes().activeName() == ludo::kMatchSceneName; }, 5, "the match");
             s.bot().StepFrames(2);
             s.PlayPeopleUntil(
                 [&s] {
                     auto* rules = ludo::LudoGameController::Instance();
                     return rules && rules->pos.currentSeat == 1 && s.seat(1)->mDice->clickable() &&
                            !s.seat(1)->mDice->rolling;
                 },
                 120, "Ben's turn");
             s.bot().StepSeconds(0.5);
         }},
        {"match-turned-board", "Ben's turn with the board turned to him: his yard and seat at the bottom left",
         [](Stage& s) {
             s.SetUpPeople();
             s.Tap("MenuPopups/OfflineConfig/Frame/Play");
             s.Until([&s] { return s.engine().scenes().activeName() == ludo::kMatchSceneName; }, 5, "the match");
             s.Until([&s] { return s.MyDiceReady(); }, 10, "Anna's dice");
             s.Tap("GameCanvas/TurnBoardButton");
             s.PlayPeopleUntil(
                 [&s] {
                     auto* rules = ludo::LudoGameController::Instance();
                     return rules && rules->pos.currentSeat == 1 && s.seat(1)->mDice->clickable() &&
                            !s.seat(1)->mDice->rolling;
                 },
                 120, "Ben's turn");
             s.bot().StepSeconds(3);  // the toast about the choice has gone
         }},
        {"match-start", "the start popup of a Classic match of four",
         [](Stage& s) {
             s.StartMatch(GameMode::Classic, 4, 5);
             s.bot().StepSeconds(0.6);
         }},
        {"match-classic-4", "a Classic match of four seats after 90 s of play",
         [](Stage& s) {
             s.StartMatch(GameMode::Classic, 4, 5);
             s.PlayFor(90);
         }},
        {"match-quick-2", "a Quick match of two seats after 60 s of play",
         [](Stage& s) {
             s.StartMatch(GameMode::Quick, 2, 8);
             s.PlayFor(60);
         }},
        {"match-master-3-block", "a Master match of three with a block of the local seat and one of seat 1",
         [](Stage& s) {
             s.AtMyTurn(GameMode::Master, 3, 13, kTwoBlocks);
             s.bot().StepSeconds(0.5);
         }},
        {"match-master-block-move", "the local seat's block halfway through its move of three squares",
         [](Stage& s) {
             s.AtMyTurn(GameMode::Master, 3, 13, kTwoBlocks);
             s.Roll(6);
             s.Until([&s] { return s.PawnChoiceShown(); }, 5, "the pawn choice");
             s.Tap("GameCanvas/Pawns/Pawn0_2");
             s.bot().StepSeconds(0.2);
         }},
        {"pawn-choice", "the local player choosing which of three pawns moves a 4",
         [](Stage& s) {
             s.AtMyTurn(GameMode::Classic, 4, 5, R"({"mode": "classic", "turn": 0, "seats": [
                 {"seat": 0, "pawns": [-1, 5, 18, 30]}, {"seat": 1, "pawns": [-1, 2, -1, 25]},
                 {"seat": 2, "pawns": [10, -1, -1, -1]}, {"seat": 3, "pawns": [-1, -1, 33, 7]}]})");
             s.Roll(4);
             s.Until([&s] { return s.PawnChoiceShown(); }, 5, "the pawn choice");
             s.bot().StepSeconds(0.4);
         }},
        {"match-long-names", "seat cards with long names and the dark and gem dice skins",
         [](Stage& s) {
             s.StartMatch(GameMode::Classic, 4, 5, [](ludo::GameManager& gm) {
                 SetOpponent(gm, 0, "Bartholomew_the_Bold", 5, 2);
                 SetOpponent(gm, 1, "Guest_1234567890", 7, 3);
                 SetOpponent(gm, 2, "Konstantinopoulou", 4, 4);
             });
             s.PlayFor(20);
         }},
        {"match-auto-play", "auto-play taking over after four turns the local player let run out",
         [](Stage& s) {
             s.StartMatch(GameMode::Classic, 4, 5);
             s.Until([&s] { return s.gui()->mAutoPlayOn(); }, 400, "auto-play");
             s.bot().StepSeconds(1);
         }},
        {"match-menu", "the match's menu panel",
         [](Stage& s) {
             s.AtMyTurn(GameMode::Classic, 2, 5);
             s.TapAndWait("GameCanvas/MenuButton");
         }},
        {"match-info", "the match's info panel offline",
         [](Stage& s) {
             s.AtMyTurn(GameMode::Master, 2, 5);
             s.TapAndWait("GameCanvas/InfoButton");
         }},
        {"match-info-dice", "the match's info panel with the hash of the seed the server draws the dice from",
         [](Stage& s) {
             s.AtMyTurn(GameMode::Classic, 4, 5);
             s.gui()->match().dice = ShotDice(0, false);
             s.gui()->ShowDiceHash();
             // As an online match at the first table shows it: its entry and prizes.
             s.gui()->entryText->text = "500";
             s.gui()->firstPrizeText->text = "2000";
             s.gui()->secondPrizeText->text = "1000";
             for (engine::Text* row : {s.gui()->firstPrizeText, s.gui()->secondPrizeText}) {
                 row->node()->SetActive(true);
                 row->node()->parent()->Find(row->node()->name() + "Caption")->SetActive(true);
             }
             s.TapAndWait("GameCanvas/InfoButton");
         }},
        {"dice-check", "the dice check of a finished match: all 412 rolls check out",
         [](Stage& s) {
             s.AtMyTurn(GameMode::Classic, 4, 5);
             s.gui()->match().dice = ShotDice(412, true);
             ludo::Events::RequestDiceCheck.Call(std::string(), {});
             s.bot().StepSeconds(1);
         }},
        {"dice-check-failed", "the dice check naming the first roll that does not check out",
         [](Stage& s) {
             s.AtMyTurn(GameMode::Classic, 4, 5);
             auto dice = ShotDice(412, true);
             dice.rolls[99].value = dice.rolls[99].value % 6 + 1;
             s.gui()->match().dice = dice;
             ludo::Events::RequestDiceCheck.Call(std::string(), {});
             s.bot().StepSeconds(1);
         }},
        {"leave-match", "the popup that asks before leaving a match",
         [](Stage& s) {
             s.AtMyTurn(GameMode::Classic, 2, 5);
             s.TapAndWait("GameCanvas/MenuButton");
             s.TapAndWait("GameCanvas/MenuPanelHolder/MenuPanel/Frame/Leave");
         }},
        {"finish", "the popup when the local player finishes while others still play",
         [](Stage& s) {
             s.AtMyTurn(GameMode::Classic, 3, 5, kAlmostDone3);
             s.Roll(1);
             s.bot().StepSeconds(2);
         }},
        {"watch-or-leave", "the choice after finishing: keep watching or leave",
         [](Stage& s) {
             s.AtMyTurn(GameMode::Classic, 3, 5, kAlmostDone3);
             s.Roll(1);
             s.bot().StepSeconds(9);
         }},
        {"match-left", "a match of four whose seat 1 left the room: its marker, no name, its pawns back home",
         [](Stage& s) {
             s.StartMatch(GameMode::Classic, 4, 5, [](ludo::GameManager& gm) { SetOpponent(gm, 0, "Marta", 5, 2); });
             s.PlayFor(60);
             s.gui()->SetPlayerDisconnected(s.seat(1));
             s.bot().StepSeconds(0.6);
         }},
        {"match-chat", "messages received in a match: a phrase over one seat, an emoji over another",
         [](Stage& s) {
             s.AtMyTurn(GameMode::Quick, 4, 5);
             const std::string phrase = "Well played!";
             s.seat(1)->ShowMessage(&phrase, nullptr, 3);
             const auto& emojis = ludo::StaticDataController::Instance()->mConfig->emojis;
             s.seat(3)->ShowMessage(nullptr, &emojis[3], 3);
             s.bot().StepSeconds(0.5);
         }},
        {"winner", "the winner popup at the end of a match of two",
         [](Stage& s) {
             s.AtMyTurn(GameMode::Classic, 2, 5, kAlmostDone2);
             s.Roll(1);
             s.bot().StepSeconds(3.5);
         }},
        {"online-setup", "the online set-up of a two-seat match: the modes, the first table, PLAY",
         [](Stage& s) { ShowOnlineSetup(s, GameType::TwoPlayer); }},
        {"online-bets", "the bet carousel of a four-seat Quick match moved on to the third table",
         [](Stage& s) {
             ShowOnlineSetup(s, GameType::FourPlayer);
             s.Tap("OnlineCanvas/OnlineConfig/Mode/Quick");
             s.Tap("OnlineCanvas/OnlineConfig/Bets/Next");
             s.bot().StepSeconds(0.4);
             s.Tap("OnlineCanvas/OnlineConfig/Bets/Next");
             s.bot().StepSeconds(1);
         }},
        {"challenge-setup", "the challenge to a friend: Quick first, the second table, CHALLENGE",
         [](Stage& s) {
             OnlineMenu(s);
             ludo::PlayerFriend marta;
             marta.mId = "B07A44C1D2E3F405";
             marta.mName = "Marta";
             marta.mRank = 12;
             ludo::Events::RequestChallengeConfig.Call(marta, Catalogues().customAvatars[3]);
             s.bot().StepSeconds(0.6);
             s.Tap("OnlineCanvas/ChallengeConfig/Bets/Next");
             s.bot().StepSeconds(1);
         }},
        {"private-setup", "the private room's first dialog: create a room or join one",
         [](Stage& s) { ShowPrivateSetup(s, 0); }},
        {"private-mode", "the private room's mode dialog after CREATE ROOM", [](Stage& s) { ShowPrivateSetup(s, 1); }},
        {"private-join", "the join dialog with a short code: JOIN off, the hint under the field",
         [](Stage& s) {
             ShowPrivateSetup(s, 2);
             s.Type("OnlineCanvas/PrivateConfig/JoinRoom/Code", "4821");
             s.bot().StepSeconds(0.3);
         }},
        {"private-join-code", "the join dialog with the eight digits of a code: JOIN on",
         [](Stage& s) {
             ShowPrivateSetup(s, 2);
             s.Type("OnlineCanvas/PrivateConfig/JoinRoom/Code", "48213975");
             s.bot().StepSeconds(0.3);
         }},
        {"matchmaking-waiting", "the matchmaking screen of a two-seat match, searching for the opponent",
         [](Stage& s) { ShowMatchmaking(s, GameType::TwoPlayer, 500); }},
        {"matchmaking-four", "the matchmaking screen of a four-seat match with one seat taken and two searching",
         [](Stage& s) {
             auto* screen = ShowMatchmaking(s, GameType::FourPlayer, 5000);
             SeatOpponent(s, screen, "B07A44C1D2E3F405", "Marta", 12, 3);
         }},
        {"matchmaking-full", "the matchmaking screen when the four seats are full",
         [](Stage& s) {
             auto* screen = ShowMatchmaking(s, GameType::FourPlayer, 5000);
             SeatOpponent(s, screen, "B07A44C1D2E3F405", "Marta", 12, 3);
             SeatOpponent(s, screen, "_BOT_3", "Kofi", 4, 6);
             SeatOpponent(s, screen, "_BOT_4", "Lena", 9, 8);
         }},
        {"matchmaking-pot", "the start sequence: every seat's entry fee flies into the pot",
         [](Stage& s) {
             auto* screen = ShowMatchmaking(s, GameType::TwoPlayer, 500);
             SeatOpponent(s, screen, "B07A44C1D2E3F405", "Marta", 12, 3);
             screen->OnRequestStart();
             s.bot().StepSeconds(1.75);
         }},
        {"matchmaking-private", "a private host's wait: the room code with SHARE and START, one friend in",
         [](Stage& s) {
             auto* screen = ShowMatchmaking(s, GameType::Private, 0);
             screen->OnRoomCode("48213975");
             SeatOpponent(s, screen, "B07A44C1D2E3F405", "Marta", 12, 3);
         }},
        {"matchmaking-leave", "back in a private room's wait: the leave-room popup asks first",
         [](Stage& s) {
             auto* screen = ShowMatchmaking(s, GameType::Private, 0);
             screen->OnRoomCode("48213975");
             s.Tap("OnlineCanvas/MatchScreen/Back");
             s.bot().StepSeconds(0.6);
         }},
        {"results-2-win", "the results window of a two-seat match the local player won: prize paid, chest given, rematch offered",
         [](Stage& s) { ShowResults(s, 2, 1, 9); }},
        {"results-2-loss", "the results window of a two-seat match the local player lost: the rematch offered",
         [](Stage& s) { ShowResults(s, 2, 2, 4); }},
        {"results-4-win", "the results window of a four-seat match the local player won, its chest over the pot",
         [](Stage& s) { ShowResults(s, 4, 1, 5.4); }},
        {"results-4-loss", "the results window of a four-seat match the local player came third in",
         [](Stage& s) { ShowResults(s, 4, 3, 3); }},
        {"results-coin-flight", "the prize's coins mid-way from the pot to the wallet",
         [](Stage& s) { ShowResults(s, 2, 1, 2.05); }},
        {"results-level-up", "the level-up popup over the results window, its gems flying to the wallet",
         [](Stage& s) { ShowResults(s, 2, 1, 7.2 + 4.45, 140); }},
        {"results-rematch", "another player's rematch request over the results window",
         [](Stage& s) {
             ShowResults(s, 2, 2, 4);
             ludo::Events::RequestPlayAgainNotification.Call(ludo::GameManager::Instance().mActivePlayers[1]);
             s.bot().StepSeconds(0.8);
         }},
        {"menu-online", "the home page signed in: the four chest slots waiting, unlocking, ready and empty",
         [](Stage& s) {
             OnlineMenu(s);
             FillChestSlots(s);
         }},
        {"wallet-flight", "coins flying from a reward to the wallet while the gems count up",
         [](Stage& s) {
             ludo::PlayerData& player = OnlineMenu(s);
             ludo::Wallet wallet(player);
             wallet.Owe("SHOT-COINS", ludo::Currency::Coins, 2500);
             ludo::Events::RequesCoinsColectionAnimation.Call(s.engine().Find("MenuCanvas/MainMenu/Home/PlayOffline"),
                                                              2500, {});
             s.bot().StepSeconds(0.3);
             player.SetGems(player.Gems() + 57);
             ludo::Events::RequestCurrencyUpdateUI.Call(true);
             s.bot().StepSeconds(0.055);
         }},
        {"level-up", "the level-up popup while its gems fly to the wallet",
         [](Stage& s) {
             ludo::PlayerData& player = OnlineMenu(s);
             player.SetPlayerXp(800);
             ludo::Wallet wallet(player);
             ludo::CheckLevel(player, wallet, Catalogues(), MenuClock());
             ludo::Events::RequestLevelUp.Call({});
             s.bot().StepSeconds(4.45);
         }},
        {"level-up-chest", "the level-up popup's last reward: the chest flying to the slots",
         [](Stage& s) {
             ludo::PlayerData& player = OnlineMenu(s);
             player.SetPlayerXp(800);
             ludo::Wallet wallet(player);
             ludo::CheckLevel(player, wallet, Catalogues(), MenuClock());
             ludo::Events::RequestLevelUp.Call({});
             s.bot().StepSeconds(7.95);
         }},
        {"equipment-dice", "the equipment tab's dice: owned ones first, the one in use at their head",
         [](Stage& s) {
             GiveSkins(OnlineMenu(s));
             s.Tap("MenuCanvas/MainMenu/Tabs/Equipments");
             s.bot().StepSeconds(0.5);
         }},
        {"equipment-pawns", "the equipment tab's pawns",
         [](Stage& s) {
             GiveSkins(OnlineMenu(s));
             s.Tap("MenuCanvas/MainMenu/Tabs/Equipments");
             s.bot().StepSeconds(0.3);
             s.Tap("MenuCanvas/MainMenu/Equipments/TabBar/Pawns");
             s.bot().StepSeconds(0.5);
         }},
        {"equipment-trade", "the trade tab: skins with pieces beyond a copy, most first",
         [](Stage& s) {
             GiveSkins(OnlineMenu(s));
             s.Tap("MenuCanvas/MainMenu/Tabs/Equipments");
             s.bot().StepSeconds(0.3);
             s.Tap("MenuCanvas/MainMenu/Equipments/TabBar/Trade");
             s.bot().StepSeconds(0.5);
         }},
        {"sale", "the sale popup offering three extra Gold dice pieces for 195 coins",
         [](Stage& s) {
             ludo::PlayerData& player = OnlineMenu(s);
             GiveSkins(player);
             s.Tap("MenuCanvas/MainMenu/Tabs/Equipments");
             s.bot().StepSeconds(0.3);
             s.Tap("MenuCanvas/MainMenu/Equipments/TabBar/Trade");
             s.bot().StepSeconds(0.3);
             s.Tap("MenuCanvas/MainMenu/Equipments/TradeView/List/Content/Row0/Dice_Card_3");
             s.bot().StepSeconds(1);
         }},
        {"chest-info", "a waiting chest's information: what it holds, its wait, unlock or open for gems",
         [](Stage& s) {
             OnlineMenu(s);
             FillChestSlots(s);
             s.Tap("MenuCanvas/MainMenu/Home/ChestSlots/Slot0");
             s.bot().StepSeconds(1);
         }},
        {"chest-info-unlocking", "an unlocking chest's information with its time running",
         [](Stage& s) {
             OnlineMenu(s);
             FillChestSlots(s);
             s.Tap("MenuCanvas/MainMenu/Home/ChestSlots/Slot1");
             s.bot().StepSeconds(1);
         }},
        {"not-enough-gems", "the offer when the gems do not cover opening a chest",
         [](Stage& s) {
             ludo::PlayerData& player = OnlineMenu(s);
             FillChestSlots(s);
             player.SetGems(3);
             ludo::Events::RequestCurrencyUpdateUI.Call(false);
             s.Tap("MenuCanvas/MainMenu/Home/ChestSlots/Slot0");
             s.bot().StepSeconds(1);
             s.Tap("EconomyPopups/ChestInfo/Frame/OpenByGems");
             s.bot().StepSeconds(1);
         }},
        {"chest-card", "a chest opening at its first card, the coins flying to the wallet",
         [](Stage& s) {
             OnlineMenu(s);
             FillChestSlots(s);
             s.Tap("MenuCanvas/MainMenu/Home/ChestSlots/Slot2");
             s.bot().StepSeconds(2.35);
         }},
        {"chest-card-pieces", "a chest opening showing dice pieces gained",
         [](Stage& s) {
             OnlineMenu(s);
             FillChestSlots(s);
             s.Tap("MenuCanvas/MainMenu/Home/ChestSlots/Slot2");
             s.bot().StepSeconds(3.2);
             s.Tap("EconomyPopups/OpenChest");
             s.bot().StepSeconds(1.3);
         }},
        {"shop", "the shop tab: gem packs at their prices, coins for gems, chests, ad removal and restore",
         [](Stage& s) {
             OnlineMenu(s);
             s.Tap("MenuCanvas/MainMenu/Tabs/Shop");
             s.bot().StepSeconds(0.5);
         }},
        {"store-sheet", "the stand-in store's sheet asking to pay, cancel or fail a gem pack",
         [](Stage& s) {
             OnlineMenu(s);
             s.Tap("MenuCanvas/MainMenu/Tabs/Shop");
             s.bot().StepSeconds(0.3);
             ShopComponent<ludo::StoreSheet>(s, "ShopPopups/StoreSheet")->Open("Bag of Gems", "$4.99", {});
             s.bot().StepSeconds(1);
         }},
        {"shop-offer", "the gem offer after a chest the gems do not cover, with the discounted pack's price",
         [](Stage& s) {
             ludo::PlayerData& player = OnlineMenu(s);
             player.SetGems(150);
             ludo::Events::RequestCurrencyUpdateUI.Call(false);
             s.Tap("MenuCanvas/MainMenu/Tabs/Shop");
             s.bot().StepSeconds(0.3);
             s.Tap("MenuCanvas/MainMenu/Shop/Chest3/Buy");
             s.bot().StepSeconds(1);
         }},
        {"interstitial", "the stand-in interstitial before a game, its close button waiting for its time",
         [](Stage& s) {
             OnlineMenu(s);
             ShopComponent<ludo::FullScreenAdStandIn>(s, "AdCanvas/FullScreenAd")
                 ->Present(ludo::services::AdKind::kInterstitial, false, {});
             s.bot().StepSeconds(2.2);
         }},
        {"interstitial-closable", "the stand-in interstitial after its time: it can be closed",
         [](Stage& s) {
             OnlineMenu(s);
             ShopComponent<ludo::FullScreenAdStandIn>(s, "AdCanvas/FullScreenAd")
                 ->Present(ludo::services::AdKind::kInterstitial, false, {});
             s.bot().StepSeconds(5.5);
         }},
        {"banner", "the ad-removal popup with a stand-in banner in its slot",
         [](Stage& s) {
             OnlineMenu(s);
             StartAds(s);
             ludo::Events::RequestRemoveAds.Call();
             s.bot().StepSeconds(1);
         }},
        {"banner-hold", "the ad-removal popup closed 3 s after its banner showed: it waits for the banner's time",
         [](Stage& s) {
             OnlineMenu(s);
             StartAds(s);
             ludo::Events::RequestRemoveAds.Call();
             s.bot().StepSeconds(3);
             s.Tap("ShopPopups/RemoveAds/Frame/Later");
             s.bot().StepSeconds(2);
         }},
        {"age-gate", "the age question, asked once before any ad: the sum, then the age",
         [](Stage& s) {
             s.ToMenu();
             ShopComponent<ludo::AgePopup>(s, "AdCanvas/AgeGate")->AnimateShow();
             s.bot().StepSeconds(1);
         }},
        {"age-gate-answered", "the age question answered right and an age chosen: done can be tapped",
         [](Stage& s) {
             s.ToMenu();
             ShopComponent<ludo::AgePopup>(s, "AdCanvas/AgeGate")->AnimateShow();
             s.bot().StepSeconds(1);
             s.Tap("AdCanvas/AgeGate/Frame/Answer8");
             s.Tap("AdCanvas/AgeGate/Frame/Age18");
             s.bot().StepSeconds(0.5);
         }},
        {"chest-cards", "the end of a chest opening: every card it gave",
         [](Stage& s) {
             OnlineMenu(s);
             FillChestSlots(s);
             s.Tap("MenuCanvas/MainMenu/Home/ChestSlots/Slot2");
             s.bot().StepSeconds(3.2);
             s.Tap("EconomyPopups/OpenChest/Skip");
             s.bot().StepSeconds(5);
         }},
        {"wheel", "the fortune wheel at rest with the day's free spin ready",
         [](Stage& s) {
             OnlineMenu(s);
             ludo::Events::RequestFortuneWheel.Call();
             s.bot().StepSeconds(1);
         }},
        {"wheel-spinning", "the fortune wheel mid-spin, turning towards the sector the draw picked",
         [](Stage& s) {
             OnlineMenu(s);
             ludo::Events::RequestFortuneWheel.Call();
             s.bot().StepSeconds(0.5);
             s.Tap("RewardScreens/FortuneWheel/Spin");
             s.bot().StepSeconds(1.1);
         }},
        {"wheel-waiting", "the fortune wheel after the day's spin: the free timer, buying a spin or watching an ad",
         [](Stage& s) {
             OnlineMenu(s);
             ludo::Events::RequestFortuneWheel.Call();
             s.bot().StepSeconds(0.5);
             s.Tap("RewardScreens/FortuneWheel/Spin");
             s.bot().StepSeconds(7);
         }},
        {"free-rewards", "the free rewards: the gift's timer running, two ad steps done, the third to watch",
         [](Stage& s) {
             ReturningPlayer(OnlineMenu(s));
             ludo::Events::RequestFreeRewards.Call();
             s.bot().StepSeconds(1);
         }},
        {"rewarded-ad", "the stand-in for a rewarded video, playing the ad of the ladder's third step",
         [](Stage& s) {
             ReturningPlayer(OnlineMenu(s));
             ludo::Events::RequestFreeRewards.Call();
             s.bot().StepSeconds(1);
             s.Tap("RewardScreens/FreeRewards/Frame/Step3/Watch");
             s.bot().StepSeconds(1.2);
         }},
        {"daily-rewards", "the daily calendar: three days of the streak claimed, the fourth to claim",
         [](Stage& s) {
             ReturningPlayer(OnlineMenu(s));
             ludo::Events::RequestDailyRewards.Call();
             s.bot().StepSeconds(1);
         }},
        {"daily-claimed", "the daily calendar right after the fourth day's claim, its coins on the way",
         [](Stage& s) {
             ReturningPlayer(OnlineMenu(s));
             ludo::Events::RequestDailyRewards.Call();
             s.bot().StepSeconds(1);
             s.Tap("RewardScreens/DailyRewards/Frame/Claim");
             s.bot().StepSeconds(0.45);
         }},
        SOCIAL_SHOTS
        {"menu-top-row", "the signed-in home page's top row: a spin ready, three ad rewards left, the next day's countdown",
         [](Stage& s) {
             ludo::PlayerData& player = OnlineMenu(s);
             ReturningPlayer(player);
             player.SetLocal(ludo::DailyRewards::kLastRewardTimeKey,
                             ludo::RoundTripText(MenuClock().UtcTicks() - 5 * ludo::kTicksPerHour));
             s.bot().StepSeconds(1);
         }},
        {"settings", "the settings of a signed-in guest: the six switches, the Facebook and log-out rows, the links",
         [](Stage& s) {
             OnlineMenu(s);
             SignedInGuest();
             s.engine().settings().SetInt("VIBRATION", 1);
             s.engine().settings().SetFloat("MUSIC_VOLUME", 0.0f);
             s.Tap("MenuCanvas/MainMenu/Settings");
             s.bot().StepSeconds(1);
         }},
        {"settings-offline", "the settings offline: no account row, the links that need a connection muted",
         [](Stage& s) {
             s.ToMenu();
             s.Tap("MenuCanvas/MainMenu/Settings");
             s.bot().StepSeconds(1);
         }},
        {"profile", "the own profile: level, statistics, the dice and pawn in use, the avatars and frames",
         [](Stage& s) {
             ProfilePlayer(OnlineMenu(s));
             s.Tap("MenuCanvas/MainMenu/PlayerCard");
             s.bot().StepSeconds(1);
         }},
        {"profile-locked", "a locked avatar offered for gems over the profile",
         [](Stage& s) {
             ProfilePlayer(OnlineMenu(s));
             s.Tap("MenuCanvas/MainMenu/PlayerCard");
             s.bot().StepSeconds(1);
             s.Tap("ShellCanvas/PlayerProfile/Frame/Avatars/Avatar_9");
             s.bot().StepSeconds(0.3);
         }},
        {"name-editor", "the name editor refusing a name with a ';'",
         [](Stage& s) {
             ProfilePlayer(OnlineMenu(s));
             ludo::Events::RequestNameChange.Call();
             s.bot().StepSeconds(1);
             (void)s.bot().Type("ShellCanvas/EditProfile/Frame/Name", ";x");
             s.Tap("ShellCanvas/EditProfile/Frame/Save");
             s.bot().StepSeconds(0.3);
         }},
        {"player-info", "the short profile of a computer seat, opened by a tap on its seat",
         [](Stage& s) {
             s.AtMyTurn(GameMode::Classic, 4, 5);
             s.Tap("GameCanvas/Seat1");
             s.bot().StepSeconds(1.6);
         }},
        {"chat", "the chat popup in a match: the free emojis and phrases, the packs not bought locked",
         [](Stage& s) {
             s.AtMyTurn(GameMode::Quick, 4, 5);
             ludo::GameManager::Instance().PlayerData.SetEmoji(";'0'");
             OpenChat(s);
             s.bot().StepSeconds(1);
         }},
        {"chat-packs", "the chat's pack shop: a phrase pack owned, the others for coins",
         [](Stage& s) {
             s.AtMyTurn(GameMode::Quick, 4, 5);
             ludo::GameManager::Instance().PlayerData.SetChats(";'1'");
             OpenChat(s);
             s.bot().StepSeconds(1);
             s.Tap("ChatCanvas/ChatPopup/Frame/Packs");
             s.bot().StepSeconds(1);
         }},
        {"chat-sent", "a phrase just sent in the own seat's bubble while an emoji arrives over another seat",
         [](Stage& s) {
             s.AtMyTurn(GameMode::Quick, 4, 5);
             OpenChat(s);
             s.bot().StepSeconds(1);
             s.Tap("ChatCanvas/ChatPopup/Frame/Phrases/Content/Row_2/Phrase_4");
             const auto& emojis = ludo::StaticDataController::Instance()->mConfig->emojis;
             s.seat(2)->ShowMessage(nullptr, &emojis[13], 3);
             s.bot().StepSeconds(0.8);
         }},
    };
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"ludo-shots. Writes a PNG of every screen and popup of the game, each in a fixed, seeded state,\n"
                 "into DIR (named after what it shows: login.png, pawn-choice.png, winner.png, ...)."};
    ludo::cli::Prepare(cli, "ludo-shots");
    std::string dir;
    std::vector<std::string> only;
    bool list = false;
    int width = 540, height = 960;
    const std::vector<Shot> shots = Shots();
    auto* folder = cli.add_option("DIR", dir, "the folder to write into (it must exist)")->type_name("DIR");
    cli.add_option("--only", only, "write only these pictures (names without .png)")
        ->type_name("NAME")
        ->check(CLI::Validator(
            [&shots](std::string& name) -> std::string {
                for (const Shot& s : shots)
                    if (name == s.name) return {};
                return "no picture is named '" + name + "' (ludo-shots --list names them)";
            },
            ""));
    cli.add_option("--width", width, "picture width (90 to 4096)")->type_name("PIXELS")->check(ludo::cli::WholeNumberIn(90, 4096));
    cli.add_option("--height", height, "picture height (160 to 4096)")
        ->type_name("PIXELS")
        ->check(ludo::cli::WholeNumberIn(160, 4096));
    cli.add_flag("--list", list, "list the pictures and what each shows, then exit")->excludes(folder);
    cli.footer("Exit status: 0 every picture written; 1 a picture could not be made or written; 2 a bad command line.");
    if (auto status = ludo::cli::Parse(cli, argc, argv)) return *status;
    if (list) {
        for (const Shot& s : shots) std::printf("%-26s %s\n", (std::string(s.name) + ".png").c_str(), s.shows);
        return 0;
    }
    if (dir.empty()) return ludo::cli::Fail(cli, "DIR is required");
    if (!fs::is_directory(dir)) return ludo::cli::Fail(cli, "DIR: the folder " + dir + " does not exist");

    engine::Log::SetQuiet(true);
    int failed = 0;
    for (const Shot& shot : shots) {
        if (!only.empty() && std::find(only.begin(), only.end(), shot.name) == only.end()) continue;
        const fs::path file = fs::path(dir) / (std::string(shot.name) + ".png");
        try {
            Stage stage(width, height, shot.online);
            shot.stage(stage);
            if (auto saved = stage.Save(file); !saved.ok()) throw std::runtime_error(saved.ToString());
            std::printf("%s\n", file.c_str());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "ludo-shots: %s: %s\n", shot.name, e.what());
            ++failed;
        }
    }
    return failed ? 1 : 0;
}
