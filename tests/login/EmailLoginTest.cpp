// E-mail accounts through the real popup: sign-up, log-out to a fresh login screen, sign-in with
// the same password, the backend's refusals on the panels, a password reset through the server's
// outbox, and the resume of an e-mail login at the next start.
#include <gtest/gtest.h>

#include <unistd.h>

#include "engine/core/components/TextInput.h"
#include "game/account/StoredKeys.h"
#include "game/account/login/CustomLogin.h"
#include "tests/login/OnlineApp.h"
#include "tests/server/support/TestServer.h"

namespace ludo {
namespace {

using testing::OnlineApp;

constexpr const char* kEmailButton = "LoginCanvas/LoginOptions/LoginPanel/Accounts/Email";
const std::string kFrame = "LoginCanvas/EmailLogin/Frame";

struct EmailFixture : ::testing::Test {
    test::LogCapture log;
    test::TestServer server;
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("ludo-email-" + std::to_string(getpid()) + "-" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::unique_ptr<OnlineApp> app;

    EmailFixture() {
        std::filesystem::remove_all(dir);
        Restart();
    }
    ~EmailFixture() override {
        app.reset();
        std::filesystem::remove_all(dir);
    }
    void Restart() {
        app.reset();
        app = std::make_unique<OnlineApp>(dir, server.port());
        app->Start();
    }
    void Type(const std::string& path, const std::string& text) { ASSERT_TRUE(app->bot.Type(kFrame + path, text).ok()) << path; }
    void Tap(const std::string& path) { ASSERT_TRUE(app->bot.Tap(path).ok()) << path; }
    std::string Read(const std::string& path) { return app->bot.ReadText(kFrame + path).value_or("<none>"); }
    void OpenPopup() {
        Tap(kEmailButton);
        app->bot.StepSeconds(1);
        ASSERT_TRUE(app->bot.IsActive(kFrame + "/SignIn"));
    }
    void SignUp(const std::string& email, const std::string& password, const std::string& nickname) {
        Tap(kFrame + "/SignIn/CreateAccount");
        Type("/SignUp/Email", email);
        Type("/SignUp/Password", password);
        Type("/SignUp/Nickname", nickname);
        Tap(kFrame + "/SignUp/SignUp");
    }
    void SignIn(const std::string& email, const std::string& password) {
        ASSERT_TRUE(app->bot.Find(kFrame + "/SignIn/Email")->GetComponent<engine::TextInput>());
        app->bot.Find(kFrame + "/SignIn/Email")->GetComponent<engine::TextInput>()->SetText("");
        Type("/SignIn/Email", email);
        app->bot.Find(kFrame + "/SignIn/Password")->GetComponent<engine::TextInput>()->SetText("");
        Type("/SignIn/Password", password);
        Tap(kFrame + "/SignIn/SignIn");
    }
    bool ErrorShown(const std::string& panel) {
        return app->WaitFor([&] { return app->bot.IsActive(kFrame + panel) && !Read(panel + "/Error").empty(); });
    }
};

TEST_F(EmailFixture, SignUpLogOutAndSignInAgainWithTheSamePasswordReachTheSameAccount) {
    OpenPopup();
    SignUp("ann@example.com", "secret1", "AnnSmith");
    ASSERT_TRUE(app->WaitFor([&] { return app->InMenu(); })) << Read("/SignUp/Error");
    const std::string account = app->backend->BackendId;
    EXPECT_EQ(GameManager::Instance().PlayerData.PlayerName(), "AnnSmith");
    EXPECT_EQ(app->engine.settings().GetString(StoredKeys::LOGIN_TYPE_KEY), "EMAIL_ACCOUNT");
    EXPECT_FALSE(app->engine.settings().HasKey(StoredKeys::PASSWORD_KEY)) << "the password is in the plain settings";
    ASSERT_TRUE(app->WaitFor([&] { return app->Uploaded(); }));

    // Log-out: a fresh login screen, nothing of the account left on the device.
    app->backend->LogOutRestart(false);
    ASSERT_TRUE(app->WaitFor([&] { return app->bot.IsActive(testing::kLoginPanel); }));
    EXPECT_FALSE(app->engine.settings().HasKey(StoredKeys::EMAIL_ID_KEY));
    EXPECT_FALSE(app->secrets->HasKey(StoredKeys::PASSWORD_KEY));
    EXPECT_FALSE(GameManager::Instance().isLogedIn);

    OpenPopup();
    SignIn("ann@example.com", "secret9");
    ASSERT_TRUE(ErrorShown("/SignIn"));
    EXPECT_NE(Read("/SignIn/Error").find("password"), std::string::npos) << Read("/SignIn/Error");
    SignIn("ann@example.com", "secret1");
    ASSERT_TRUE(app->WaitFor([&] { return app->InMenu(); })) << Read("/SignIn/Error");
    EXPECT_EQ(app->backend->BackendId, account);
    EXPECT_EQ(GameManager::Instance().PlayerData.PlayerName(), "AnnSmith") << "the account's data did not load";
    EXPECT_EQ(GameManager::Instance().PlayerData.Coins(), 10000);

    // The next start resumes the e-mail login without a tap.
    Restart();
    ASSERT_TRUE(app->WaitFor([&] { return app->InMenu(); }));
    EXPECT_EQ(app->backend->BackendId, account);
}

TEST_F(EmailFixture, TheFormsAndTheBackendRefuseOnTheirPanelsAndNothingIsSentForBadInput) {
    OpenPopup();
    struct Case {
        const char* email;
        const char* password;
        const char* nickname;
        const char* message;
    } cases[] = {
        {"Ann@example.com", "secret1", "AnnSmith", CustomLogin::kInvalidEmail},
        {"ann@example.c", "secret1", "AnnSmith", CustomLogin::kInvalidEmail},
        {"ann@example.com", "12345", "AnnSmith", CustomLogin::kInvalidPassword},
        {"ann@example.com", "secret1", "Ann12", CustomLogin::kNicknameEmpty},
    };
    Tap(kFrame + "/SignIn/CreateAccount");
    for (const auto& c : cases) {
        for (const char* field : {"/SignUp/Email", "/SignUp/Password", "/SignUp/Nickname"})
            app->bot.Find(kFrame + field)->GetComponent<engine::TextInput>()->SetText("");
        Type("/SignUp/Email", c.email);
        Type("/SignUp/Password", c.password);
        Type("/SignUp/Nickname", c.nickname);
        Tap(kFrame + "/SignUp/SignUp");
        EXPECT_EQ(Read("/SignUp/Error"), c.message) << c.email << " " << c.password << " " << c.nickname;
        EXPECT_TRUE(app->bot.IsActive(kFrame + "/SignUp")) << "the form sent bad input";
    }
    // An address taken already: the backend's message on the sign-up panel.
    server.Http().Post("/v1/auth/email/register", {{"email", "bob@example.com"}, {"password", "secret1"}});
    Tap(kFrame + "/SignUp/Back");
    SignUp("bob@example.com", "secret1", "BobBobBob");
    ASSERT_TRUE(ErrorShown("/SignUp"));
    EXPECT_FALSE(GameManager::Instance().isLogedIn);

    // Sign-in: a password of five characters is refused before anything is sent.
    Tap(kFrame + "/SignUp/Back");
    SignIn("bob@example.com", "12345");
    EXPECT_EQ(Read("/SignIn/Error"), CustomLogin::kInvalidLoginPassword);
}

TEST_F(EmailFixture, APasswordResetThroughTheOutboxLetsTheNewPasswordIn) {
    auto made = server.Http().Post("/v1/auth/email/register", {{"email", "cat@example.com"}, {"password", "secret1"}});
    ASSERT_EQ(made.status, 200);
    OpenPopup();
    Tap(kFrame + "/SignIn/Forgot");
    Type("/Reset/EmailArea/Email", "nobody@example.com");
    Tap(kFrame + "/Reset/Send");
    ASSERT_TRUE(ErrorShown("/Reset"));
    EXPECT_EQ(Read("/Reset/Error"), "Account with specified email doesn't exist");

    app->bot.Find(kFrame + "/Reset/EmailArea/Email")->GetComponent<engine::TextInput>()->SetText("");
    Type("/Reset/EmailArea/Email", "cat@example.com");
    Tap(kFrame + "/Reset/Send");
    ASSERT_TRUE(app->WaitFor([&] { return Read("/Reset/Error") == "Email sent to your address. Check your inbox"; }));
    // The mail's link opens the server's page, whose form sets the new password.
    const std::string token = log.FindValue("password reset to=cat@example.com", "reset_token");
    const std::string link = log.FindValue("password reset to=cat@example.com", "link");
    ASSERT_FALSE(token.empty());
    ASSERT_EQ(link.substr(link.find("/reset-password")), "/reset-password?token=" + token);
    auto browser = server.Http();
    browser.Raw("GET", link.substr(link.find("/reset-password")), "", "text/plain");
    EXPECT_NE(browser.lastText().find("name=\"token\" value=\"" + token + "\""), std::string::npos) << browser.lastText();
    EXPECT_NE(browser.lastText().find("type=\"password\""), std::string::npos);
    browser.Raw("POST", "/reset-password", "token=" + token + "&password=abc", "application/x-www-form-urlencoded");
    EXPECT_NE(browser.lastText().find("at least 6 characters"), std::string::npos) << browser.lastText();
    browser.Raw("POST", "/reset-password", "token=" + token + "&password=secret2", "application/x-www-form-urlencoded");
    EXPECT_NE(browser.lastText().find("id=\"done\""), std::string::npos) << browser.lastText();
    browser.Raw("POST", "/reset-password", "token=" + token + "&password=secret3", "application/x-www-form-urlencoded");
    EXPECT_NE(browser.lastText().find("unknown, used or expired"), std::string::npos) << "a link set two passwords";

    Tap(kFrame + "/Reset/Back");
    SignIn("cat@example.com", "secret1");
    ASSERT_TRUE(ErrorShown("/SignIn")) << "the old password still opens the account";
    SignIn("cat@example.com", "secret2");
    ASSERT_TRUE(app->WaitFor([&] { return app->InMenu(); })) << Read("/SignIn/Error");
    EXPECT_EQ(app->backend->BackendId, made.body.value("account_id", ""));
}

}  // namespace
}  // namespace ludo

namespace ludo {
namespace {

// Two devices on one account: each uploads only the keys it changed, so the later write of a
// key wins and what the other device changed meanwhile survives (docs/accounts.md).
TEST_F(EmailFixture, ASecondDeviceLoadsTheAccountAndEachDevicesChangesSurviveTheOthers) {
    const std::filesystem::path second = dir.string() + "-second";
    std::filesystem::remove_all(second);
    auto serverValue = [&](const std::string& key) {
        auto r = server.Http(app->connection->http().token()).Get("/v1/userdata?keys=" + key);
        return r.body["data"][key].value("value", "");
    };
    OpenPopup();
    SignUp("two@example.com", "secret1", "TwoDevices");
    ASSERT_TRUE(app->WaitFor([&] { return app->InMenu() && app->Uploaded(); }));
    const std::string account = app->backend->BackendId;
    GameManager::Instance().PlayerData.SetCoins(500);
    GameManager::Instance().PlayerData.SetPlayerLevel(2);
    app->backend->UpdateLiveUserData([] {});
    ASSERT_TRUE(app->WaitFor([&] { return app->Uploaded() && serverValue("COINS") == "500"; }));

    // The second device signs in and finds the account as the first one left it.
    app.reset();
    app = std::make_unique<OnlineApp>(second, server.port());
    app->Start();
    OpenPopup();
    SignIn("two@example.com", "secret1");
    ASSERT_TRUE(app->WaitFor([&] { return app->InMenu(); })) << Read("/SignIn/Error");
    EXPECT_EQ(app->backend->BackendId, account);
    EXPECT_EQ(GameManager::Instance().PlayerData.Coins(), 500);
    EXPECT_EQ(GameManager::Instance().PlayerData.PlayerLevel(), 2);
    GameManager::Instance().PlayerData.SetGems(33);
    GameManager::Instance().PlayerData.SetPlayerLevel(4);
    app->backend->UpdateLiveUserData([] {});
    ASSERT_TRUE(app->WaitFor([&] { return app->Uploaded() && serverValue("GEMS") == "33"; }));

    // Back on the first device: the second one's changes replace its older local copies, and its
    // own next change goes up without writing its stale gems and level over them.
    Restart();
    ASSERT_TRUE(app->WaitFor([&] { return app->InMenu(); }));
    EXPECT_EQ(GameManager::Instance().PlayerData.Gems(), 33);
    EXPECT_EQ(GameManager::Instance().PlayerData.PlayerLevel(), 4);
    GameManager::Instance().PlayerData.SetCoins(900);
    app->backend->UpdateLiveUserData([] {});
    ASSERT_TRUE(app->WaitFor([&] { return app->Uploaded() && serverValue("COINS") == "900"; }));
    EXPECT_EQ(serverValue("GEMS"), "33");
    EXPECT_EQ(serverValue("PLAYER_LEVEL"), "4");
    std::filesystem::remove_all(second);
}

}  // namespace
}  // namespace ludo
