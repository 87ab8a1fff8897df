#include "apps/ludo/Robot.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include <spdlog/spdlog.h>

#include "engine/core/components/TextInput.h"
#include "game/core/state/GameManager.h"
#include "game/menus/MenuScene.h"

namespace ludo {

namespace {

constexpr const char* kLoginPanel = "LoginCanvas/LoginOptions/LoginPanel";
constexpr const char* kLoadingPanel = "LoginCanvas/LoginOptions/LoadingPanel";
constexpr const char* kGuest = "LoginCanvas/LoginOptions/LoginPanel/Accounts/Guest";
constexpr const char* kEmail = "LoginCanvas/LoginOptions/LoginPanel/Accounts/Email";
constexpr const char* kErrorPopup = "PopupCanvas/ErrorPopup";
const std::string kFrame = "LoginCanvas/EmailLogin/Frame";

struct Failure {
    std::string what;
};

class Robot {
public:
    Robot(engine::Engine& engine, engine::Automation& bot, BackendManager& backend, const RobotOptions& options)
        : engine_(engine), bot_(bot), backend_(backend), options_(options),
          deadline_(std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long long>(options.timeoutSeconds * 1000))) {
        if (!options.logFile.empty()) log_.open(options.logFile, std::ios::trunc);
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
            bot_.StepFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    void Tap(const std::string& path) {
        WaitFor([&] { return bot_.IsActive(path); }, path);
        if (auto tapped = bot_.Tap(path); !tapped.ok()) throw Failure{"cannot tap " + path + ": " + tapped.message()};
        Step("tap " + path);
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

private:
    engine::Engine& engine_;
    engine::Automation& bot_;
    BackendManager& backend_;
    const RobotOptions& options_;
    std::chrono::steady_clock::time_point deadline_;
    std::ofstream log_;
    int steps_ = 0;
};

}  // namespace

std::string RobotOptionsProblem(const RobotOptions& options) {
    if (options.task != "login") return "--robot: the only task is \"login\"";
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
        robot.Step("done");
        return 0;
    } catch (const Failure& failure) {
        robot.Step("failed: " + failure.what);
        std::fprintf(stderr, "ludo: robot: %s\n", failure.what.c_str());
        return 1;
    }
}

}  // namespace ludo
