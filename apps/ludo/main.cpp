// The game client: a phone-shaped window, or headless with a stepped clock for scripts and
// screenshots ("ludo --headless --screenshot out.png --after 2.5").
#include <CLI/CLI.hpp>

#include <cstdio>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/sdl/App.h"
#include "engine/sdl/DesktopPlatform.h"
#include "engine/settings/SqliteSettingsStore.h"
#include "game/account/login/LoginScreen.h"
#include "game/core/startup/StartupScene.h"
#include "game/match/screen/MatchScene.h"
#include "game/menus/MenuScene.h"

namespace {

long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Ludo"};
    bool headless = false, memoryStore = false, reportMemory = false;
    std::string screenshot, assets = "assets", dataDir;
    double after = 0, runFor = -1, backAt = -1;
    int width = 540, height = 960;
    cli.add_flag("--headless", headless, "run without a window; the clock is stepped, not real");
    cli.add_option("--screenshot", screenshot, "write a PNG of the frame at --after seconds, then exit");
    cli.add_option("--after", after, "seconds of game clock before the screenshot")->check(CLI::Range(0.0, 3600.0));
    cli.add_option("--run-for", runFor, "headless: seconds to run before exiting")->check(CLI::Range(0.0, 3600.0));
    cli.add_option("--press-back-at", backAt, "headless: press the back key at this many seconds")
        ->check(CLI::Range(0.0, 3600.0));
    cli.add_option("--width", width, "window or picture width in pixels")->check(CLI::Range(90, 4096));
    cli.add_option("--height", height, "window or picture height in pixels")->check(CLI::Range(160, 4096));
    cli.add_option("--assets", assets, "folder with art, sounds and data")->check(CLI::ExistingDirectory);
    cli.add_option("--data-dir", dataDir, "folder for the settings (default: the XDG data folder)");
    cli.add_flag("--memory-settings", memoryStore, "keep settings in memory only");
    cli.add_flag("--report-memory", reportMemory, "print the resident memory before exiting");
    CLI11_PARSE(cli, argc, argv);

    engine::AppOptions options;
    options.headless = headless;
    options.width = width;
    options.height = height;
    options.engine.assetsRoot = assets;
    auto created = engine::App::Create(options);
    if (!created.ok()) {
        std::fprintf(stderr, "ludo: %s\n", created.status().message().c_str());
        return 2;
    }
    std::unique_ptr<engine::App> app = std::move(*created);
    engine::Engine& engine = app->engine();

    if (!memoryStore) {
        std::filesystem::path dir = dataDir;
        if (dir.empty()) {
            auto xdg = engine::UserDataDir("ludo");
            if (!xdg.ok()) {
                std::fprintf(stderr, "ludo: %s\n", xdg.status().ToString().c_str());
                return 2;
            }
            dir = *xdg;
        }
        auto stores = engine::OpenUserStores(dir);
        if (!stores.ok()) {
            std::fprintf(stderr, "ludo: cannot open the settings: %s\n", stores.status().ToString().c_str());
            return 2;
        }
        engine.SetSettings(std::move(stores->settings));
        // The secrets store is opened here so its file exists owner-only from the first start;
        // the login subsystem takes it over.
        stores->secrets.reset();
    }
    static engine::SystemWallClock clock;
    if (!headless) engine.SetPlatform(std::make_unique<engine::DesktopPlatform>(engine.settings(), clock));

    ludo::StartupSceneOptions startup;
    startup.dataDir = std::filesystem::path(assets) / "data";
    startup.extraScreens.push_back(ludo::BuildLoginScreen);
    ludo::RegisterStartupScene(engine, startup);
    ludo::RegisterMenuScene(engine);
    ludo::RegisterMatchScene(engine);
    engine.scenes().LoadScene(ludo::kStartupSceneIndex);

    int status = 0;
    if (headless || !screenshot.empty()) {
        if (headless) engine::Log::SetQuiet(true);
        auto bot = app->MakeAutomation();
        double until = !screenshot.empty() ? after : runFor >= 0 ? runFor : 5.0;
        if (backAt >= 0 && backAt < until) {
            bot.StepSeconds(backAt);
            bot.PressBack();
            until -= backAt + bot.frameTime;
        }
        bot.StepSeconds(until);
        if (!screenshot.empty()) {
            if (engine::Status saved = app->SaveScreenshot(screenshot, width, height); !saved.ok()) {
                std::fprintf(stderr, "ludo: %s\n", saved.message().c_str());
                status = 1;
            } else {
                std::printf("ludo: wrote %s (%dx%d, %.2f s)\n", screenshot.c_str(), width, height, engine.time().time);
            }
        }
    } else {
        app->Run();
    }
    if (reportMemory) std::printf("ludo: resident memory %.1f MB\n", static_cast<double>(ResidentKilobytes()) / 1024.0);
    // The last save of the player's data: a failure must not pass unseen.
    if (engine::Status saved = engine.settings().Save(); !saved.ok()) {
        std::fprintf(stderr, "ludo: the settings could not be saved: %s\n", saved.ToString().c_str());
        if (status == 0) status = 1;
    }
    return status;
}
