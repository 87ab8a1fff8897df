// Facebook, Apple and Google logins through the real login screen and the development identity
// provider ludo-server hosts; the next start resumes the login with the stored identity.
#include <gtest/gtest.h>

#include <unistd.h>

#include "engine/core/Platform.h"
#include "game/account/StoredKeys.h"
#include "tests/login/OnlineApp.h"
#include "tests/server/support/TestServer.h"

namespace ludo {
namespace {

using testing::OnlineApp;
const std::string kDialog = "LoginCanvas/IdentityLogin/Frame";

TEST(IdentityLogin, EachProviderSignsInThroughItsDialogAndTheNextStartResumes) {
    test::TestServer server;
    for (const std::string provider : {"facebook", "apple", "google"}) {
        SCOPED_TRACE(provider);
        const auto dir = std::filesystem::temp_directory_path() / ("ludo-idp-" + provider + std::to_string(getpid()));
        std::filesystem::remove_all(dir);
        std::string account;
        {
            OnlineApp app(dir, server.port());
            // Apple's button shows only on platforms that offer Apple sign-in.
            dynamic_cast<engine::RecordingPlatform&>(app.engine.platform()).appleSignIn = true;
            app.Start();
            std::string button = provider == "facebook" ? "Facebook" : provider == "apple" ? "Apple" : "Google";
            ASSERT_TRUE(app.bot.Tap("LoginCanvas/LoginOptions/LoginPanel/Accounts/" + button).ok());
            app.bot.StepSeconds(1);
            ASSERT_TRUE(app.bot.IsActive(kDialog));
            ASSERT_TRUE(app.bot.Type(kDialog + "/UserId", provider + "-1001").ok());
            ASSERT_TRUE(app.bot.Type(kDialog + "/Name", "Ann Smith").ok());
            ASSERT_TRUE(app.bot.Type(kDialog + "/Email", "ann@example.com").ok());
            ASSERT_TRUE(app.bot.Tap(kDialog + "/SignIn").ok());
            ASSERT_TRUE(app.WaitFor([&] { return app.InMenu(); })) << app.bot.ReadText(kDialog + "/Error").value_or("");
            account = app.backend->BackendId;
            EXPECT_EQ(GameManager::Instance().PlayerData.PlayerName(), "Ann Smith");
            if (provider == "facebook") {
                EXPECT_EQ(GameManager::Instance().PlayerData.GetKeyValue(StoredKeys::FACEBOOK_ID_KEY), "facebook-1001");
                EXPECT_EQ(GameManager::Instance().PlayerData.AvatarIndex(), -1) << "a new Facebook account shows its picture";
            }
            auto who = server.Http(app.connection->http().token()).Get("/v1/account");
            ASSERT_EQ(who.status, 200);
            EXPECT_NE(who.body.dump().find(provider), std::string::npos) << who.body.dump();
        }
        OnlineApp again(dir, server.port());
        again.Start();
        ASSERT_TRUE(again.WaitFor([&] { return again.InMenu(); })) << "the " << provider << " login did not resume";
        EXPECT_EQ(again.backend->BackendId, account);
        std::filesystem::remove_all(dir);
    }
}

TEST(IdentityLogin, AServerWithoutTheDevelopmentProviderRefusesOnTheDialog) {
    test::TestServer server("sqlite", [](server::ServerConfig& c) { c.devIdentityProvider = false; });
    const auto dir = std::filesystem::temp_directory_path() / ("ludo-idp-off-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    OnlineApp app(dir, server.port());
    app.Start();
    ASSERT_TRUE(app.bot.Tap("LoginCanvas/LoginOptions/LoginPanel/Accounts/Google").ok());
    app.bot.StepSeconds(1);
    ASSERT_TRUE(app.bot.Type(kDialog + "/UserId", "g-1").ok());
    ASSERT_TRUE(app.bot.Tap(kDialog + "/SignIn").ok());
    ASSERT_TRUE(app.WaitFor([&] {
        return app.bot.ReadText(kDialog + "/Error").value_or("").find("no google sign-in") != std::string::npos;
    })) << app.bot.ReadText(kDialog + "/Error").value_or("");
    EXPECT_FALSE(GameManager::Instance().isLogedIn);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ludo
