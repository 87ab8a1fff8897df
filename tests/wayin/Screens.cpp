// Writes headless pictures of the way in (login choice, menu home page, offline set-up) into the
// folder given as the first argument, for looking at the screens without a display.
#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/sdl/App.h"
#include "game/account/login/LoginScreen.h"
#include "game/core/startup/StartupScene.h"
#include "game/menus/MenuScene.h"

int main(int argc, char** argv) {
    std::string dir = argc > 1 ? argv[1] : ".";
    engine::AppOptions options;
    options.headless = true;
    options.width = 540;
    options.height = 960;
    auto created = engine::App::Create(options);
    if (!created.ok()) {
        std::fprintf(stderr, "%s\n", created.status().ToString().c_str());
        return 2;
    }
    std::unique_ptr<engine::App> app = std::move(*created);
    engine::Log::SetQuiet(true);
    engine::Engine& engine = app->engine();
    ludo::StartupSceneOptions startup;
    startup.extraScreens.push_back(ludo::BuildLoginScreen);
    ludo::RegisterStartupScene(engine, startup);
    ludo::RegisterMenuScene(engine, {.seed = 1});
    engine.scenes().LoadScene(ludo::kStartupSceneIndex);
    auto bot = app->MakeAutomation();
    auto shot = [&](const char* name) {
        if (engine::Status saved = app->SaveScreenshot(dir + "/" + name, 540, 960); !saved.ok())
            std::fprintf(stderr, "%s\n", saved.ToString().c_str());
    };
    auto tap = [&](const char* path) {
        if (engine::Status tapped = bot.Tap(path); !tapped.ok()) std::fprintf(stderr, "%s\n", tapped.ToString().c_str());
    };
    bot.StepSeconds(5);
    shot("login.png");
    tap("LoginCanvas/LoginOptions/LoginPanel/Accounts/Guest");
    bot.StepSeconds(0.5);
    shot("login_note.png");
    bot.StepSeconds(3);
    tap("LoginCanvas/LoginOptions/LoginPanel/PlayOffline");
    bot.StepSeconds(2);
    shot("menu.png");
    tap("MenuCanvas/MainMenu/Home/PlayOffline");
    bot.StepSeconds(1);
    tap("MenuPopups/OfflineConfig/Frame/Mode/Quick");
    tap("MenuPopups/OfflineConfig/Frame/Players/Three");
    bot.StepSeconds(0.3);
    shot("offline.png");
    // The login screen without a network.
    if (auto* recording = dynamic_cast<engine::RecordingPlatform*>(&engine.platform())) {
        recording->reachable = false;
        engine.scenes().LoadScene(ludo::kStartupSceneIndex);
        bot.StepSeconds(5);
        shot("login_no_network.png");
    }
    return 0;
}
