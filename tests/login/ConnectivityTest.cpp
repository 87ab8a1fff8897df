// The connectivity watcher in the running app: a network lost in the menu restarts to the login
// screen, which waits on its network panel; what the player changed meanwhile stays on the device
// and reaches the server once the network is back and the same account has resumed.
#include <gtest/gtest.h>

#include <unistd.h>

#include "game/account/StoredKeys.h"
#include "tests/login/OnlineApp.h"
#include "tests/server/support/TestServer.h"

namespace ludo {
namespace {

constexpr const char* kNetworkPanel = "LoginCanvas/LoginOptions/NetworkErrorPanel";

TEST(Connectivity, ALostNetworkRestartsToTheNetworkPanelAndItsReturnResumesTheAccountWithTheChangesKept) {
    test::TestServer server;
    const auto dir = std::filesystem::temp_directory_path() / ("ludo-connectivity-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    {
        testing::OnlineApp app(dir, server.port());
        app.Start();
        ASSERT_TRUE(app.bot.Tap(testing::kGuestButton).ok());
        ASSERT_TRUE(app.WaitFor([&] { return app.InMenu() && app.Uploaded(); }));
        const std::string account = app.backend->BackendId;

        app.platform().reachable = false;
        ASSERT_TRUE(app.WaitFor([&] { return app.bot.IsActive(kNetworkPanel); })) << "no restart to the network panel";
        EXPECT_FALSE(GameManager::Instance().IsConnected());
        EXPECT_FALSE(GameManager::Instance().isLogedIn);
        EXPECT_FALSE(app.bot.IsActive(testing::kLoginPanel));
        // Offline the write lands on the device at once and waits for the upload.
        GameManager::Instance().PlayerData.SetCoins(4321);
        EXPECT_EQ(app.engine.settings().GetString(StoredKeys::COINS_KEY), "4321");
        app.bot.StepSeconds(5);
        EXPECT_TRUE(app.bot.IsActive(kNetworkPanel)) << "the panel went while the network is still away";

        app.platform().reachable = true;
        ASSERT_TRUE(app.WaitFor([&] { return app.InMenu() && app.Uploaded(); })) << "the login did not resume";
        EXPECT_TRUE(GameManager::Instance().IsConnected());
        EXPECT_EQ(app.backend->BackendId, account);
        auto coins = server.Http(app.connection->http().token()).Get("/v1/userdata?keys=COINS");
        EXPECT_EQ(coins.body["data"]["COINS"].value("value", ""), "4321");
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ludo
