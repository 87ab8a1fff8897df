// The game client: a phone-shaped window, or headless with a stepped clock for scripts and
// screenshots ("ludo --headless --screenshot out.png --after 2.5").
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "apps/common/CommandLine.h"
#include "apps/ludo/ClientConfig.h"
#include "apps/ludo/DataFolder.h"
#include "apps/ludo/Robot.h"
#include "engine/core/Log.h"
#include "engine/sdl/App.h"
#include "engine/sdl/DesktopPlatform.h"
#include "engine/settings/SqliteSettingsStore.h"
#include "game/account/login/BackendManager.h"
#include "game/online/rooms/BackendRooms.h"
#include "game/social/FriendActions.h"
#include "game/social/screens/SocialScreens.h"
#include "game/account/login/LoginScreen.h"
#include "game/core/startup/EngineAppLifecycle.h"
#include "game/core/startup/StartupScene.h"
#include "game/match/screen/MatchScene.h"
#include "game/menus/MenuScene.h"
#include "game/online/setup/ConnectionController.h"
#include "services/ServerConnection.h"
#include "services/store/StandInStore.h"

namespace {

// Exit statuses besides 0 and the command line's 2.
constexpr int kCannotRun = 1;  // the game data, the settings or the picture failed

// Resident memory from Linux's /proc, or -1 where the file or its VmRSS line is absent. rfind with
// position 0 tests for a prefix; substr(6) drops the label, and stol skips the blanks and stops at
// the unit, so "VmRSS:   51200 kB" gives 51200.
long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

int CannotRun(const std::string& message) {
    std::fprintf(stderr, "ludo: %s\n", message.c_str());
    return kCannotRun;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{
        "Ludo. Opens the game in a phone-shaped window (the default; Escape is the phone's back key).\n"
        "--headless runs it without a window on a stepped clock, to write a picture of one frame\n"
        "(--screenshot) or to run for a while (--run-for)."};
    ludo::cli::Prepare(cli, "ludo");
    bool headless = false, memoryStore = false, reportMemory = false;
    std::string screenshot, assets, dataDir, server, clientConfig;
    ludo::RobotOptions robot;
    double after = 0, runFor = 0, backAt = 0;
    int width = 540, height = 960;
    cli.add_flag("--headless", headless, "run without a window; needs --screenshot or --run-for");
    auto* shot = cli.add_option("--screenshot", screenshot, "write a PNG of the frame at --after seconds, then exit")
                     ->type_name("FILE");
    cli.add_option("--after", after, "seconds of game clock before the screenshot (0 to 3600)")
        ->type_name("SECONDS")
        ->check(ludo::cli::NumberIn(0, 3600))
        ->needs(shot);
    auto* run = cli.add_option("--run-for", runFor, "headless: seconds of game clock to run, then exit (0 to 3600)")
                    ->type_name("SECONDS")
                    ->check(ludo::cli::NumberIn(0, 3600))
                    ->excludes(shot)
                    ->default_str("");
    auto* back = cli.add_option("--press-back-at", backAt, "press the back key at this time of the run (0 to 3600)")
                     ->type_name("SECONDS")
                     ->check(ludo::cli::NumberIn(0, 3600))
                     ->default_str("");
    cli.add_option("--width", width, "window or picture width (90 to 4096)")
        ->type_name("PIXELS")
        ->check(ludo::cli::WholeNumberIn(90, 4096));
    cli.add_option("--height", height, "window or picture height (160 to 4096)")
        ->type_name("PIXELS")
        ->check(ludo::cli::WholeNumberIn(160, 4096));
    cli.add_option("--assets", assets,
                   "the game's art, sounds and data (default: $LUDO_ASSETS, else the checkout the program was built "
                   "in, else the installed data)")
        ->type_name("DIR")
        ->check(CLI::Validator([](std::string& dir) { return ludo::DataFolder::Problem(dir).value_or(""); }, ""));
    auto* data = cli.add_option("--data-dir", dataDir, "folder for the settings (default: the XDG data folder)")
                     ->type_name("DIR");
    cli.add_option("--server", server, "ludo-server's address, http://HOST:PORT (default: the client configuration's)")
        ->type_name("URL");
    cli.add_option("--client-config", clientConfig, "the client configuration (default: <assets>/data/client.json)")
        ->type_name("FILE");
    auto* robotTask = cli.add_option("--robot", robot.task, "headless: play as a robot through the screens (login, online, host, join:CODE)")
                          ->type_name("TASK");
    cli.add_option("--login", robot.login, "the robot's login: guest (the default) or email:ADDRESS:PASSWORD")
        ->type_name("HOW")
        ->needs(robotTask);
    cli.add_option("--mode", robot.mode, "the robot's match: classic (the default), quick or master")
        ->type_name("MODE")
        ->needs(robotTask);
    cli.add_option("--seats", robot.seats, "online: a room of 2 (the default) or 4 seats; host: start with this many people")
        ->type_name("N")
        ->needs(robotTask);
    cli.add_option("--bet", robot.bet, "online: the bet card, 0 (the default) the first")
        ->type_name("INDEX")
        ->needs(robotTask);
    cli.add_option("--match-log", robot.logFile,
                   "the robot writes what it did here: login, one line per step; a match, one line per match event")
        ->type_name("FILE")
        ->needs(robotTask);
    cli.add_option("--robot-timeout", robot.timeoutSeconds, "the robot gives up after this many seconds (default 600)")
        ->type_name("SECONDS")
        ->check(ludo::cli::NumberIn(1, 86400))
        ->needs(robotTask);
    cli.add_flag("--memory-settings", memoryStore, "keep the settings in memory only")->excludes(data);
    cli.add_flag("--report-memory", reportMemory, "print the resident memory before exiting");
    std::string invitedBy;
    cli.add_option("--invited-by", invitedBy,
                   "the player whose invitation brought you (its link's referrer); redeemed once at the next login")
        ->type_name("ACCOUNT");
    std::string storeModeOption;
    cli.add_option("--store-mode", storeModeOption,
                   "how the stand-in store answers every purchase: asked (its sheet, the default), cancel or fail")
        ->check(ludo::cli::OneOf({"asked", "cancel", "fail"}));
    cli.footer(
        "Exit status: 0 done; 1 the game data, the settings or the picture could not be read or written, or the robot\n"
        "failed (one line says why);\n"
        "2 a bad command line, or no display for a window.");
    if (auto status = ludo::cli::Parse(cli, argc, argv)) return *status;

    if (run->count() && !headless) return ludo::cli::Fail(cli, "--run-for needs --headless");
    if (robotTask->count()) {
        if (!headless) return ludo::cli::Fail(cli, "--robot needs --headless");
        if (!screenshot.empty() || run->count()) return ludo::cli::Fail(cli, "--robot runs alone: no --screenshot or --run-for");
        if (auto problem = ludo::RobotOptionsProblem(robot); !problem.empty()) return ludo::cli::Fail(cli, problem);
    }
    if (headless && screenshot.empty() && !run->count() && !robotTask->count())
        return ludo::cli::Fail(cli, "--headless needs --screenshot FILE, --run-for SECONDS or --robot TASK");
    const double until = !screenshot.empty() ? after : runFor;
    if (back->count()) {
        if (screenshot.empty() && !run->count()) return ludo::cli::Fail(cli, "--press-back-at needs --screenshot or --run-for");
        if (backAt >= until)
            return ludo::cli::Fail(cli, "--press-back-at must come before the end of the run (--after or --run-for)");
    }
    if (!screenshot.empty()) {
        const std::filesystem::path folder = std::filesystem::absolute(screenshot).parent_path();
        if (!std::filesystem::is_directory(folder))
            return ludo::cli::Fail(cli, "--screenshot: the folder " + folder.string() + " does not exist");
    }

    // The game's data: named, or found from where the program lives, never from the working folder.
    std::filesystem::path assetsRoot = assets;
    if (assetsRoot.empty()) {
        if (const char* env = std::getenv("LUDO_ASSETS"); env && *env) {
            if (auto problem = ludo::DataFolder::Problem(env)) return ludo::cli::Fail(cli, "LUDO_ASSETS: " + *problem);
            assetsRoot = env;
        } else {
            std::vector<std::filesystem::path> tried;
            auto found = ludo::DataFolder::Find(&tried);
            if (!found) {
                std::string list;
                for (const auto& dir : tried) list += (list.empty() ? "" : ", ") + dir.string();
                return CannotRun("cannot find the game data (looked in " + list + "); name it with --assets DIR or LUDO_ASSETS");
            }
            assetsRoot = *found;
        }
    }
    if (auto problem = ludo::DataFolder::LoadProblem(assetsRoot)) return CannotRun("the game data cannot be read: " + *problem);

    // Where the backend is, and what it knows this client by: one file, the address overridable.
    auto config = ludo::ClientConfig::Load(clientConfig.empty() ? assetsRoot / "data" / "client.json"
                                                                : std::filesystem::path(clientConfig));
    if (!config.ok()) return CannotRun("the client configuration: " + config.status().ToString());
    if (!server.empty()) {
        auto parsed = ludo::ParseServerAddress(server);
        if (!parsed.ok()) return ludo::cli::Fail(cli, "--server: " + parsed.status().message());
        config->server = *parsed;
    }
    const ludo::net::Endpoint* endpoint = &config->server;

    engine::AppOptions options;
    options.headless = headless;
    options.width = width;
    options.height = height;
    options.engine.assetsRoot = assetsRoot;
    auto created = engine::App::Create(options);
    if (!created.ok()) {
        std::fprintf(stderr, "ludo: %s\n", created.status().message().c_str());
        return ludo::cli::kBadCommandLine;
    }
    std::unique_ptr<engine::App> app = std::move(*created);
    engine::Engine& engine = app->engine();

    std::unique_ptr<engine::SettingsStore> secrets;
    if (!memoryStore) {
        std::filesystem::path dir = dataDir;
        if (dir.empty()) {
            auto xdg = engine::UserDataDir("ludo");
            if (!xdg.ok()) return CannotRun(xdg.status().ToString());
            dir = *xdg;
        }
        auto stores = engine::OpenUserStores(dir);
        if (!stores.ok()) return CannotRun("cannot open the settings: " + stores.status().ToString());
        engine.SetSettings(std::move(stores->settings));
        secrets = std::move(stores->secrets);
    }
    // Without a settings folder the secrets live as long as the run, like the settings.
    if (!secrets) secrets = std::make_unique<engine::MemorySettingsStore>();
    static engine::SystemWallClock clock;
    if (!headless) {
        auto platform = std::make_unique<engine::DesktopPlatform>(engine.settings(), clock);
        const std::string& host = endpoint->host;
        platform->SetServerOnThisMachine(host == "127.0.0.1" || host == "localhost" || host == "::1");
        engine.SetPlatform(std::move(platform));
    }

    // Answers of the network thread come back through the frame loop's queue.
    ludo::services::ServerConnection connection(
        [&engine](std::function<void()> answer) { engine.mainThread().Post(std::move(answer)); }, *endpoint);
    connection.http().SetTimeout(std::chrono::milliseconds(config->requestTimeoutMs));

    // Restarts (a failed login's popup, a lost connection, a log-out) reload the start-up scene.
    ludo::EngineAppLifecycle lifecycle(engine);
    ludo::GameManager::SetLifecycle(&lifecycle);
    ludo::BackendManager backend(engine, connection.services(), *secrets, ludo::GameManager::Instance(), clock);
    backend.InstallStartupHooks();
    connection.http().SetOnSessionEnded([&backend] { backend.SessionEnded(); });
    // A lost network restarts the app to the login screen, which waits until it is back.
    ludo::ConnectionController connectivity(engine, ludo::GameManager::Instance());
    // The room side: connected after each login, the lobby, rooms and the computer fill.
    ludo::BackendRooms rooms(engine, connection.services(), ludo::GameManager::Instance(), nullptr);
    rooms.connectAfterLogin = true;
    // An invitation to the game, kept until a login redeems it.
    if (!invitedBy.empty()) engine.settings().SetString(ludo::FriendActions::kInvitedByKey, invitedBy);
    // Friends: requests, gifts, challenges and invitations, on the push handler's friend list.
    ludo::FriendActions friends(engine, connection.services().backend, &backend.push(), ludo::GameManager::Instance(),
                                nullptr, nullptr);

    ludo::StartupSceneOptions startup;
    startup.services = connection.services();
    startup.extraScreens.push_back([&backend](engine::Engine& e) { ludo::BuildLoginScreen(e, &backend); });
    ludo::RegisterStartupScene(engine, startup);
    // The stand-in store signs receipts with the key ludo-server checks them with; it is a setting
    // ($LUDO_STORE_RECEIPT_KEY), never built in. Its failure mode (--store-mode, else the settings
    // key "STORE_STANDIN_MODE") is for tests and demos.
    // Prices come from the catalogue (the purchase service falls back to it when the store has none).
    std::map<std::string, std::string> prices;
    const char* storeKey = std::getenv("LUDO_STORE_RECEIPT_KEY");
    std::string storeMode = engine.settings().GetString("STORE_STANDIN_MODE", "asked");
    if (!storeModeOption.empty()) storeMode = storeModeOption;
    static ludo::services::StandInStore store(storeKey ? storeKey : "", prices, ludo::services::ParseStoreMode(storeMode));
    ludo::MenuSceneOptions menu;
    menu.store = &store;
    menu.backend = connection.services().backend;
    menu.remoteConfig = connection.services().remoteConfig;
    menu.askAge = true;
    menu.rooms = &rooms;
    menu.social.joinRoom = [&rooms](const std::string& room, int region, ludo::GameMode mode) {
        rooms.JoinRoomByID(room, region, mode);
    };
    menu.social.joinChallenge = [&rooms](const std::string& room, int region, ludo::GameMode mode) {
        rooms.JoinChallenge(room, region, mode);
    };
    menu.social.createChallengeRoom = [&rooms](const std::string& room) { rooms.CreatePrivateRoom(room); };
    menu.shell.account = &backend;
    menu.shell.links = config->links;
    ludo::RegisterMenuScene(engine, menu);
    ludo::MatchSceneOptions match;
    match.rooms = connection.services().rooms;
    if (robotTask->count()) match.record = ludo::RobotMatchLog(robot);
    match.extraScreens = [](engine::Engine& e) { ludo::BuildChatListener(e); };
    match.shell = menu.shell;
    ludo::RegisterMatchScene(engine, match);
    engine.scenes().LoadScene(ludo::kStartupSceneIndex);

    int status = 0;
    if (robotTask->count()) {
        engine::Log::SetQuiet(true);
        auto bot = app->MakeAutomation();
        status = ludo::RunRobot(engine, bot, backend, robot);
    } else if (headless || !screenshot.empty()) {
        if (headless) engine::Log::SetQuiet(true);
        auto bot = app->MakeAutomation();
        double left = until;
        if (back->count()) {
            bot.StepSeconds(backAt);
            bot.PressBack();
            left -= backAt + bot.frameTime;
        }
        bot.StepSeconds(left);
        if (!screenshot.empty()) {
            if (engine::Status saved = app->SaveScreenshot(screenshot, width, height); !saved.ok()) {
                status = CannotRun(saved.message());
            } else {
                std::printf("ludo: wrote %s (%dx%d, %.2f s)\n", screenshot.c_str(), width, height, engine.time().time);
            }
        } else {
            std::printf("ludo: ran %.2f s headless\n", engine.time().time);
        }
    } else {
        app->Run();
    }
    ludo::GameManager::SetLifecycle(nullptr);
    if (reportMemory) std::printf("ludo: resident memory %.1f MB\n", static_cast<double>(ResidentKilobytes()) / 1024.0);
    // The last save of the player's data: a failure must not pass unseen.
    if (engine::Status saved = engine.settings().Save(); !saved.ok()) {
        std::fprintf(stderr, "ludo: the settings could not be saved: %s\n", saved.ToString().c_str());
        if (status == 0) status = 1;
    }
    return status;
}
