// Log-out from the settings, through the real screens against a real ludo-server: a guest in the
// menu opens the settings, logs out, and finds a fresh login screen with every local setting gone.
#include <gtest/gtest.h>

#include <unistd.h>

#include "game/menus/MenuScene.h"
#include "tests/login/OnlineApp.h"
#include "tests/server/support/TestServer.h"

namespace ludo {
namespace {

TEST(LogOut, TheSettingsLogOutReturnsToAFreshLoginScreen) {
    test::TestServer server;
    const auto dir = std::filesystem::temp_directory_path() / ("ludo-logout-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    {
        testing::OnlineApp app(dir, server.port());
        MenuSceneOptions menu;
        menu.seed = 42;
        menu.shell.account = app.backend.get();
        RegisterMenuScene(app.engine, menu);
        app.Start();
        ASSERT_TRUE(app.bot.Tap(testing::kGuestButton).ok());
        ASSERT_TRUE(app.WaitFor([&] { return app.InMenu(); })) << "no menu after the guest login";
        app.bot.StepSeconds(1);
        // The first menu of the day opens the daily calendar: closed first.
        if (app.bot.IsActive("RewardScreens/DailyRewards")) {
            ASSERT_TRUE(app.bot.Tap("RewardScreens/DailyRewards/Frame/Close").ok());
            app.bot.StepSeconds(1);
        }
        app.engine.settings().SetFloat("SOUND_VOLUME", 0.0f);
        const engine::Status tapped = app.bot.Tap("MenuCanvas/MainMenu/Settings");
        ASSERT_TRUE(tapped.ok()) << tapped.ToString();
        app.bot.StepSeconds(1);
        EXPECT_EQ(app.bot.ReadText("ShellCanvas/SettingsScreen/Frame/UserId"), app.backend->BackendId);
        ASSERT_TRUE(app.bot.IsActive("ShellCanvas/SettingsScreen/Frame/Account/Guest"));
        ASSERT_TRUE(app.bot.Tap("ShellCanvas/SettingsScreen/Frame/Account/Guest/Button").ok());
        ASSERT_TRUE(app.WaitFor([&] { return app.bot.IsActive(testing::kLoginPanel); })) << "no login screen";
        EXPECT_FALSE(GameManager::Instance().isLogedIn);
        EXPECT_TRUE(app.backend->BackendId.empty());
        EXPECT_FALSE(app.engine.settings().HasKey("SOUND_VOLUME")) << "the settings go with the login";
        EXPECT_EQ(app.engine.settings().GetString("LOGIN_TYPE", "NONE"), "NONE");
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ludo
