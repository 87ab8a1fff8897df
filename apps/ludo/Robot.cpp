#include "apps/ludo/Robot.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <thread>

#include <spdlog/spdlog.h>

#include "engine/core/components/TextInput.h"
#include "game/core/state/GameManager.h"
#include "game/match/TurnRules.h"
#include "game/match/results/MatchRewards.h"
#include "game/match/screen/GameDiceController.h"
#include "game/match/screen/GameFinishWindowController.h"
#include "game/match/screen/GameGUIController.h"
#include "game/match/screen/LudoGameController.h"
#include "game/match/screen/LudoPawnController.h"
#include "game/match/screen/MatchScene.h"
#include "game/match/screen/PlayerController.h"
#include "game/menus/MenuScene.h"
#include "game/online/setup/OnlineSetup.h"

namespace ludo {

namespace {

constexpr const char* kLoginPanel = "LoginCanvas/LoginOptions/LoginPanel";
constexpr const char* kLoadingPanel = "LoginCanvas/LoginOptions/LoadingPanel";
constexpr const char* kGuest = "LoginCanvas/LoginOptions/LoginPanel/Accounts/Guest";
constexpr const char* kEmail = "LoginCanvas/LoginOptions/LoginPanel/Accounts/Email";
constexpr const char* kErrorPopup = "PopupCanvas/ErrorPopup";
constexpr const char* kAgeGate = "AdCanvas/AgeGate";
constexpr const char* kAd = "AdCanvas/FullScreenAd";
constexpr int kSeedWaitSteps = 100;  // 10 s of the match screen at most
const std::string kFrame = "LoginCanvas/EmailLogin/Frame";
const std::string kOnline = "MenuCanvas/MainMenu/Home/Online/";
const std::string kSetup = "OnlineCanvas/OnlineConfig/";
const std::string kPrivate = "OnlineCanvas/PrivateConfig/";
const std::string kRoomCode = "OnlineCanvas/MatchScreen/Header/Private/Code/Panel/Text";
const std::string kStart = "OnlineCanvas/MatchScreen/Header/Private/Code/Start";

std::string ModeChip(const std::string& mode) {
    return mode == "quick" ? "Quick" : mode == "master" ? "Master" : "Classic";
}

struct Failure {
    std::string what;
};

// The match task's log file, shared by the match's record and the robot's own lines.
std::shared_ptr<std::ofstream>& MatchLogFile() {
    static std::shared_ptr<std::ofstream> file;
    return file;
}

void WriteMatchLog(const std::string& line) {
    if (auto& file = MatchLogFile()) *file << line << "\n" << std::flush;
}

// What the local player holds, as the log's own lines show it.
std::string Holdings(const PlayerData& player) {
    return "coins " + std::to_string(player.Coins()) + " gems " + std::to_string(player.Gems()) + " xp " +
           std::to_string(player.PlayerXp()) + " level " + std::to_string(player.PlayerLevel());
}

class Robot {
public:
    Robot(engine::Engine& engine, engine::Automation& bot, BackendManager& backend, const RobotOptions& options)
        : engine_(engine), bot_(bot), backend_(backend), options_(options),
          deadline_(std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long long>(options.timeoutSeconds * 1000))) {
        // A match task's log holds the match; the login's its steps.
        if (!options.logFile.empty() && !options.PlaysMatch()) log_.open(options.logFile, std::ios::trunc);
    }

    void Step(const std::string& line) {
        ++steps_;
        if (log_) log_ << "step " << steps_ << ": " << line << "\n" << std::flush;
    }

    // Steps frames with real time between them (answers come from the network thread) until
    // `condition` holds; an error popup or the time-out ends the run.
    void WaitFor(const std::function<bool()>& condition, const std::string& what) {
        while (!condition()) {
            if (bot_.IsActive(kErrorPopup)) {
                std::string title = bot_.ReadText(std::string(kErrorPopup) + "/Frame/Header/Title").value_or("");
                std::string message = bot_.ReadText(std::string(kErrorPopup) + "/Frame/Message").value_or("");
                throw Failure{"waiting for " + what + ": " + title + " " + message};
            }
            if (std::chrono::steady_clock::now() > deadline_)
                throw Failure{"timed out after " + std::to_string(static_cast<int>(options_.timeoutSeconds)) +
                              " s waiting for " + what};
            // An ad or an offer that comes up meanwhile (a play button's interstitial) is closed, as
            // a person would, or what is waited for never shows.
            if (!DismissOffer()) bot_.StepFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    void Tap(const std::string& path) {
        WaitFor([&] { return bot_.IsActive(path); }, path);
        for (;;) {
            auto tapped = bot_.Tap(path);
            if (tapped.ok()) break;
            if (std::chrono::steady_clock::now() > deadline_)
                throw Failure{"timed out after " + std::to_string(static_cast<int>(options_.timeoutSeconds)) +
                              " s: cannot tap " + path + ": " + tapped.message()};
            // The menu's own offers come up by themselves; a person closes them and goes on.
            if (!DismissOffer()) throw Failure{"cannot tap " + path + ": " + tapped.message()};
        }
        Step("tap " + path);
    }
    bool DismissOffer() {
        // The age question of the first menu: the sum, then an adult's age.
        if (bot_.IsActive(kAgeGate)) {
            for (const char* button : {"/Frame/Answer8", "/Frame/Age18", "/Frame/Done"})
                if (!bot_.Tap(std::string(kAgeGate) + button).ok()) return false;
            bot_.StepSeconds(1);
            Step("answered the age question");
            return true;
        }
        // An ad closes only after its few seconds.
        if (bot_.IsActive(kAd)) {
            if (bot_.Tap(std::string(kAd) + "/Frame/Close").ok()) Step("closed the ad");
            bot_.StepSeconds(0.5);
            return true;
        }
        for (const char* popup : {"RewardScreens/DailyRewards", "EconomyPopups/LevelUp"}) {
            if (!bot_.IsActive(popup)) continue;
            if (!bot_.Tap(std::string(popup) + "/Frame/Close").ok()) return false;
            bot_.StepSeconds(1);
            Step(std::string("closed ") + popup);
            return true;
        }
        return false;
    }
    void Type(const std::string& path, const std::string& text, bool secret = false) {
        if (auto* field = bot_.Find(path); field && field->GetComponent<engine::TextInput>())
            field->GetComponent<engine::TextInput>()->SetText("");
        if (auto typed = bot_.Type(path, text); !typed.ok()) throw Failure{"cannot type into " + path + ": " + typed.message()};
        Step("type into " + path + (secret ? " (hidden)" : ": " + text));
    }
    std::string ErrorOn(const std::string& panel) {
        return bot_.IsActive(kFrame + panel) ? bot_.ReadText(kFrame + panel + "/Error").value_or("") : "";
    }
    bool InMenu() { return engine_.scenes().activeName() == kMenuSceneName && GameManager::Instance().isLogedIn; }

    void EmailLogin(const std::string& address, const std::string& password) {
        Tap(kEmail);
        WaitFor([&] { return bot_.IsActive(kFrame + "/SignIn"); }, "the sign-in panel");
        // A new address signs up; one that exists signs in.
        Tap(kFrame + "/SignIn/CreateAccount");
        Type(kFrame + "/SignUp/Email", address);
        Type(kFrame + "/SignUp/Password", password, true);
        std::string nickname = address.substr(0, address.find('@'));
        while (nickname.size() < 6) nickname += '_';
        Type(kFrame + "/SignUp/Nickname", nickname.substr(0, 20));
        Tap(kFrame + "/SignUp/SignUp");
        WaitFor([&] { return InMenu() || !ErrorOn("/SignUp").empty(); }, "the sign-up");
        if (InMenu()) return Step("signed up " + address);
        Step("sign-up refused: " + ErrorOn("/SignUp"));
        Tap(kFrame + "/SignUp/Back");
        Type(kFrame + "/SignIn/Email", address);
        Type(kFrame + "/SignIn/Password", password, true);
        Tap(kFrame + "/SignIn/SignIn");
        WaitFor([&] { return InMenu() || !ErrorOn("/SignIn").empty(); }, "the sign-in");
        if (!InMenu()) throw Failure{"sign-in refused: " + ErrorOn("/SignIn")};
        Step("signed in " + address);
    }

    void Login() {
        Step("start");
        WaitFor([&] { return bot_.IsActive(kLoginPanel) || bot_.IsActive(kLoadingPanel) || InMenu(); },
                "the login screen");
        if (bot_.IsActive(kLoginPanel)) {
            if (options_.login == "guest") {
                Tap(kGuest);
            } else {
                const std::string rest = options_.login.substr(6);
                const auto colon = rest.find(':');
                EmailLogin(rest.substr(0, colon), rest.substr(colon + 1));
            }
        } else {
            Step("resuming the last login");
        }
        WaitFor([&] { return InMenu(); }, "the menu");
        Step("menu reached as " + backend_.BackendId);
        WaitFor([&] {
            auto* upload = backend_.upload();
            return upload && upload->passesCompleted() >= 1 && !upload->running() &&
                   GameManager::Instance().PlayerData.PendingUpload().empty();
        }, "the first upload of the player's data");
        Step("player data uploaded");
        std::printf("account: %s\n", backend_.BackendId.c_str());
        std::fflush(stdout);
    }

    void Match() {
        // This device's own lines start with "me ": they differ between the devices of one match.
        WriteMatchLog("me before " + Holdings(GameManager::Instance().PlayerData));
        if (options_.task == "online") {
            Tap(kOnline + (options_.seats == 4 ? "FourPlayers" : "TwoPlayers"));
            Tap(kSetup + "Mode/" + ModeChip(options_.mode));
            for (int i = 0; i < options_.bet; ++i) Tap(kSetup + "Bets/Next");
            bot_.StepSeconds(0.5);  // the carousel glides to the card
            Tap(kSetup + "Play");
        } else if (options_.task == "host") {
            Tap(kOnline + "PrivateRoom");
            Tap(kPrivate + "PlayWithFriends/Create");
            Tap(kPrivate + "SelectMode/" + ModeChip(options_.mode));
            std::string code;
            WaitFor([&] { return IsRoomCode(code = bot_.ReadText(kRoomCode).value_or("")); }, "the room code");
            std::printf("room code: %s\n", code.c_str());
            std::fflush(stdout);
            WaitFor([&] { return GameManager::Instance().mPlayersCount >= options_.seats; }, "the players");
            Tap(kStart);
        } else {
            Tap(kOnline + "PrivateRoom");
            Tap(kPrivate + "PlayWithFriends/Join");
            WaitFor([&] { return bot_.IsActive(kPrivate + "JoinRoom/Code"); }, "the join dialog");
            Type(kPrivate + "JoinRoom/Code", options_.task.substr(5));
            Tap(kPrivate + "JoinRoom/JoinById");
        }
        WaitFor([&] { return Gui() != nullptr; }, "the match");
        Step("in the match");
        WaitFor([&] {
            PlayOnce();
            return Gui() && Gui()->IsGameFinished;
        }, "the end of the match");
        Step("the match ended");
        // The results window has paid the place (its coins landed) and checked the level.
        WaitFor([&] { return Gui() && Gui()->finishWindow && Gui()->finishWindow->settled(); }, "the results");
        // The server shows the dice's seed once every member has asked; the log ends with it. A
        // member that left counts as having asked, so it never waits long.
        for (int i = 0; i < kSeedWaitSteps && Gui() && !Gui()->match().dice.hash.empty() && Gui()->match().dice.seed.empty(); ++i)
            bot_.StepSeconds(0.1);
        if (GameGUIController* gui = Gui(); gui && gui->result()) {
            const GrantedResult& r = *gui->result();
            WriteMatchLog("me result place " + std::to_string(gui->mPlayers[0]->matchPosition) + " coins " +
                          std::to_string(r.reward.coins) + " xp " + std::to_string(r.reward.xp) + " chest " +
                          (r.chest ? r.chest->mName : std::string("none")));
        }
        WriteMatchLog("me after " + Holdings(GameManager::Instance().PlayerData));
    }

private:
    GameGUIController* Gui() {
        engine::Node* n = bot_.Find("GameCanvas/GUI");
        return n && engine_.scenes().activeName() == kMatchSceneName ? n->GetComponent<GameGUIController>() : nullptr;
    }

    // The local player's part of one frame: roll when the dice waits, move the pawn the computer
    // would move when pawns are lit.
    void PlayOnce() {
        GameGUIController* gui = Gui();
        if (!gui || gui->IsGameFinished) return;
        if (bot_.IsActive("GameCanvas/WatchOrLeavePopupHolder/WatchOrLeavePopup")) {
            (void)bot_.Tap("GameCanvas/WatchOrLeavePopupHolder/WatchOrLeavePopup/Frame/Watch");
            return;
        }
        PlayerController* me = gui->mPlayers[0];
        if (me->mDice->clickable() && !me->mDice->rolling) {
            (void)bot_.Tap("GameCanvas/Seat0/Dice");
            return;
        }
        int pick = -1;
        if (gui->rules) {
            const match::PawnId best = match::BestScoringPawn(gui->rules->pos, gui->rules->turn, gui->rules->Steps());
            if (best != match::kNoPawn && match::SeatOf(best) == 0) pick = match::IndexOf(best);
        }
        if (pick >= 0 && !me->mPawns[static_cast<std::size_t>(pick)]->button->interactable) pick = -1;
        for (int i = 0; i < 4 && pick < 0; ++i)
            if (me->mPawns[static_cast<std::size_t>(i)]->button->interactable) pick = i;
        if (pick >= 0) (void)bot_.Tap("GameCanvas/Pawns/Pawn0_" + std::to_string(pick));
    }

    engine::Engine& engine_;
    engine::Automation& bot_;
    BackendManager& backend_;
    const RobotOptions& options_;
    std::chrono::steady_clock::time_point deadline_;
    std::ofstream log_;
    int steps_ = 0;
};

}  // namespace

std::function<void(const std::string&)> RobotMatchLog(const RobotOptions& options) {
    if (options.logFile.empty() || !options.PlaysMatch()) return nullptr;
    MatchLogFile() = std::make_shared<std::ofstream>(options.logFile, std::ios::trunc);
    return WriteMatchLog;
}

std::string RobotOptionsProblem(const RobotOptions& options) {
    const bool join = options.task.rfind("join:", 0) == 0;
    if (options.task != "login" && options.task != "online" && options.task != "host" && !join)
        return "--robot: login, online, host or join:CODE";
    if (join && !IsRoomCode(options.task.substr(5))) return "--robot join:CODE: the code has eight digits";
    if (options.mode != "classic" && options.mode != "quick" && options.mode != "master")
        return "--mode: classic, quick or master";
    if (options.seats != 2 && options.seats != 4 && options.task == "online") return "--seats: 2 or 4";
    if (options.seats < 2 || options.seats > 4) return "--seats: 2 to 4";
    if (options.bet < 0 || options.bet > 9) return "--bet: a bet card from 0";
    if (options.timeoutSeconds <= 0) return "--robot-timeout must be positive";
    if (options.login == "guest") return "";
    if (options.login.rfind("email:", 0) != 0) return "--login: guest or email:ADDRESS:PASSWORD";
    const std::string rest = options.login.substr(6);
    const auto colon = rest.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == rest.size())
        return "--login: email:ADDRESS:PASSWORD needs both the address and the password";
    return "";
}

int RunRobot(engine::Engine& engine, engine::Automation& bot, BackendManager& backend, const RobotOptions& options) {
    // What the robot says is its own: the account line, or the one line of its failure.
    spdlog::set_level(spdlog::level::off);
    Robot robot(engine, bot, backend, options);
    try {
        robot.Login();
        if (options.PlaysMatch()) robot.Match();
        robot.Step("done");
        return 0;
    } catch (const Failure& failure) {
        robot.Step("failed: " + failure.what);
        std::fprintf(stderr, "ludo: robot: %s\n", failure.what.c_str());
        return 1;
    }
}

}  // namespace ludo
