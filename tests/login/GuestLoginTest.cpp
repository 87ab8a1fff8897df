// A guest goes online through the real login screen: the tap, the backend login, the player's
// data loaded and uploaded, the menu; a restart resumes the account without a tap; a failed
// login ends in the popup and a fresh login screen.
#include <gtest/gtest.h>

#include <unistd.h>

#include "game/account/PlayerNameRule.h"
#include "game/account/StoredKeys.h"
#include "tests/login/OnlineApp.h"
#include "tests/server/support/TestServer.h"

namespace ludo {
namespace {

using testing::OnlineApp;

struct TempDir {
    std::filesystem::path path;
    explicit TempDir(const std::string& name)
        : path(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()))) {
        std::filesystem::remove_all(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
};

// A name kept on the device from before the name rule would make the server refuse every upload
// that carries it: the login keeps no such name (a new guest gets its own), and the upload goes
// through.
TEST(GuestLogin, AStoredNameThatBreaksTheNameRuleIsFittedAndUploaded) {
    test::TestServer server;
    TempDir device("ludo-guest-name");
    {
        auto stores = engine::OpenUserStores(device.path);
        ASSERT_TRUE(stores.ok());
        stores->settings->SetString(StoredKeys::PLAYER_NAME_KEY, "Ann;<Smith>");
        ASSERT_TRUE(stores->settings->Save().ok());
    }
    OnlineApp app(device.path, server.port());
    app.Start();
    ASSERT_TRUE(app.bot.Tap(testing::kGuestButton).ok());
    ASSERT_TRUE(app.WaitFor([&] { return app.InMenu(); })) << "the menu never came";
    ASSERT_TRUE(app.WaitFor([&] { return app.Uploaded(); })) << "the upload is stuck";
    const std::string name = GameManager::Instance().PlayerData.PlayerName();
    EXPECT_FALSE(names::Problem(name)) << name;
    auto data = server.Http(app.connection->http().token()).Get("/v1/userdata");
    ASSERT_EQ(data.status, 200);
    EXPECT_EQ(data.body["data"]["PLAYER_NAME"]["value"], name);
}

TEST(GuestLogin, ATapReachesTheMenuWithTheDataUploadedAndARestartResumesTheSameAccount) {
    test::TestServer server;
    TempDir device("ludo-guest");
    std::string account, name;
    {
        OnlineApp app(device.path, server.port());
        app.Start();
        ASSERT_TRUE(app.bot.IsActive(testing::kGuestButton));
        ASSERT_TRUE(app.bot.Tap(testing::kGuestButton).ok());
        ASSERT_TRUE(app.WaitFor([&] { return app.InMenu(); })) << "the menu never came";
        ASSERT_TRUE(app.WaitFor([&] { return app.Uploaded(); }));
        account = app.backend->BackendId;
        name = GameManager::Instance().PlayerData.PlayerName();
        EXPECT_FALSE(account.empty());
        EXPECT_EQ(name.rfind("Guest_", 0), 0u) << name;
        EXPECT_EQ(app.engine.settings().GetString(StoredKeys::LOGIN_TYPE_KEY), "GUEST");
        EXPECT_FALSE(app.engine.settings().HasKey(BackendManager::kDeviceSecretKey)) << "the secret is in the plain settings";
        EXPECT_TRUE(app.secrets->HasKey(BackendManager::kDeviceSecretKey));

        auto data = server.Http(app.connection->http().token()).Get("/v1/userdata");
        ASSERT_EQ(data.status, 200);
        EXPECT_EQ(data.body["data"]["PLAYER_NAME"]["value"], name);
        EXPECT_EQ(data.body["data"]["COINS"]["value"], "10000");
        EXPECT_EQ(data.body["data"]["PLAYER_ONLINE"]["value"], "TRUE") << "presence on login";
        EXPECT_EQ(data.body["data"]["LOGIN_TYPE"]["value"], "GUEST") << "other devices would take her for no person";
        EXPECT_EQ(data.body["data"]["UNIQUE_IDENTIFIER"]["permission"], "private");

        GameManager::Instance().PlayerData.SetCoins(12345);  // changed, then the app goes
    }
    OnlineApp again(device.path, server.port());
    again.Start();
    ASSERT_TRUE(again.WaitFor([&] { return again.InMenu(); })) << "the login did not resume";
    EXPECT_EQ(again.backend->BackendId, account);
    EXPECT_EQ(GameManager::Instance().PlayerData.PlayerName(), name);
    EXPECT_EQ(GameManager::Instance().PlayerData.Coins(), 12345) << "a change not uploaded yet was lost";
    ASSERT_TRUE(again.WaitFor([&] { return again.Uploaded(); }));
    auto data = server.Http(again.connection->http().token()).Get("/v1/userdata?keys=COINS");
    EXPECT_EQ(data.body["data"]["COINS"]["value"], "12345");
}

TEST(GuestLogin, AFreshInstallOfTheSameAccountLoadsItsDataFromTheBackend) {
    test::TestServer server;
    TempDir first("ludo-install-1"), second("ludo-install-2");
    std::string account;
    std::string deviceId, secret;
    {
        OnlineApp app(first.path, server.port());
        app.Start();
        ASSERT_TRUE(app.bot.Tap(testing::kGuestButton).ok());
        ASSERT_TRUE(app.WaitFor([&] { return app.InMenu(); }));
        GameManager::Instance().PlayerData.SetCoins(777);
        GameManager::Instance().PlayerData.SetPlayerLevel(9);
        app.backend->UpdateLiveUserData({});
        ASSERT_TRUE(app.WaitFor([&] { return app.Uploaded(); }));
        account = app.backend->BackendId;
        deviceId = app.engine.settings().GetString(StoredKeys::UNIQUE_IDENTIFIER_KEY);
        secret = app.secrets->GetString(BackendManager::kDeviceSecretKey);
    }
    // The same account restored on another install: its id and secret, nothing else.
    {
        auto stores = engine::OpenUserStores(second.path);
        ASSERT_TRUE(stores.ok());
        stores->settings->SetString(StoredKeys::UNIQUE_IDENTIFIER_KEY, deviceId);
        stores->settings->SetString(StoredKeys::LOGIN_TYPE_KEY, "GUEST");
        stores->secrets->SetString(BackendManager::kDeviceSecretKey, secret);
        ASSERT_TRUE(stores->settings->Save().ok());
        ASSERT_TRUE(stores->secrets->Save().ok());
    }
    OnlineApp restored(second.path, server.port());
    restored.Start();
    ASSERT_TRUE(restored.WaitFor([&] { return restored.InMenu(); }));
    EXPECT_EQ(restored.backend->BackendId, account);
    EXPECT_EQ(GameManager::Instance().PlayerData.Coins(), 777);
    EXPECT_EQ(GameManager::Instance().PlayerData.PlayerLevel(), 9);
    EXPECT_EQ(restored.engine.settings().GetString(StoredKeys::COINS_KEY), "777") << "the local copy follows the backend";
}

TEST(GuestLogin, AnEndedSessionLogsInAgainByItselfAndTheChangeWaitingForItLands) {
    test::TestServer server;
    TempDir device("ludo-guest-session");
    OnlineApp app(device.path, server.port());
    app.Start();
    ASSERT_TRUE(app.bot.Tap(testing::kGuestButton).ok());
    ASSERT_TRUE(app.WaitFor([&] { return app.InMenu() && app.Uploaded(); }));
    const std::string account = app.backend->BackendId;
    const std::string oldToken = app.connection->http().token();
    // The session ends on the server (as when it expires); the device does not know yet.
    ASSERT_EQ(server.Http(oldToken).Post("/v1/auth/logout", nlohmann::json::object()).status, 200);

    GameManager::Instance().PlayerData.SetCoins(2468);
    app.backend->UpdateLiveUserData([] {});
    ASSERT_TRUE(app.WaitFor([&] {
        return app.InMenu() && app.connection->http().hasToken() && app.connection->http().token() != oldToken &&
               app.Uploaded();
    })) << "no new login after the session ended";
    EXPECT_EQ(app.backend->BackendId, account);
    auto coins = server.Http(app.connection->http().token()).Get("/v1/userdata?keys=COINS");
    EXPECT_EQ(coins.body["data"]["COINS"].value("value", ""), "2468") << "the change was dropped with the session";
}

TEST(GuestLogin, ALoginWithTheServerDownEndsInThePopupAndAFreshLoginScreenThatKeepsTheDevice) {
    std::uint16_t closedPort = 0;
    {
        test::TestServer gone;
        closedPort = gone.port();
    }
    TempDir device("ludo-guest-down");
    OnlineApp app(device.path, closedPort);
    app.Start();
    ASSERT_TRUE(app.bot.Tap(testing::kGuestButton).ok());
    ASSERT_TRUE(app.WaitFor([&] { return app.bot.IsActive(testing::kErrorPopup); }));
    app.bot.StepSeconds(0.6);
    EXPECT_EQ(app.bot.ReadText(std::string(testing::kErrorPopup) + "/Frame/Header/Title").value_or(""), "Logging Error!");
    const std::string deviceId = app.engine.settings().GetString(StoredKeys::UNIQUE_IDENTIFIER_KEY);
    ASSERT_TRUE(app.bot.Tap(std::string(testing::kErrorPopup) + "/Frame/Close").ok());
    app.bot.StepSeconds(6);
    EXPECT_EQ(app.engine.settings().GetString(StoredKeys::LOGIN_TYPE_KEY), "NONE");
    EXPECT_EQ(app.engine.settings().GetString(StoredKeys::UNIQUE_IDENTIFIER_KEY), deviceId);
    EXPECT_TRUE(app.bot.IsActive(testing::kLoginPanel)) << "the restart did not show the choices";
    EXPECT_FALSE(GameManager::Instance().isLogedIn);
}

}  // namespace
}  // namespace ludo
