// The player's data on its way up: written to the device at once, uploaded in chunks of ten with
// the private keys apart, retried while the server is down, and carried over a killed app.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>

#include "engine/settings/SqliteSettingsStore.h"
#include "game/account/PlayerData.h"
#include "game/account/UserDataUpload.h"
#include "services/ServerConnection.h"
#include "tests/server/support/TestServer.h"
#include "tests/services/Pump.h"
#include "tests/support/ServerProcess.h"

namespace ludo {
namespace {

using Chunk = UserDataUpload::Chunk;
using testing::Await;

const std::string kSecret = "0123456789abcdef0123456789abcdef";

std::string KeyName(int i) {
    std::string key = std::to_string(i);
    key.insert(0, "STAT_");
    return key;
}

struct Device {
    engine::MainThreadQueue queue;
    services::ServerConnection connection;
    services::BackendService& backend;
    Device(std::uint16_t port)
        : connection(testing::Into(queue), {"127.0.0.1", port}), backend(*connection.services().backend) {
        connection.http().SetTimeout(std::chrono::milliseconds(2000));
    }
    std::string Login(const std::string& device) {
        auto r = Await<services::LoginResult>(queue, [&](auto cb) { backend.LoginWithCustomId(device, kSecret, true, cb); });
        EXPECT_TRUE(r.ok()) << r.status().ToString();
        return r.ok() ? r->accountId : "";
    }
    services::UserData Read(const std::string& account = "") {
        auto r = Await<services::UserData>(queue, [&](auto cb) { backend.GetUserData(account, {}, cb); });
        EXPECT_TRUE(r.ok()) << r.status().ToString();
        return r.ok() ? *r : services::UserData{};
    }
    // Steps the upload on the real clock until its pass ended.
    void Run(UserDataUpload& upload, double seconds = 30) {
        const auto start = std::chrono::steady_clock::now();
        auto now = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
        testing::PumpUntil(queue, [&] {
            upload.Tick(now());
            return !upload.running();
        }, seconds);
    }
};

TEST(Upload, AWriteReachesTheDeviceStoreAtOnceAndMarksTheKeyForTheUpload) {
    engine::MemorySettingsStore local;
    PlayerData player;
    player.AttachStores(&local);
    const int saves = local.SaveCount();
    player.SetCoins(4321);
    EXPECT_EQ(local.GetString("COINS"), "4321");
    EXPECT_GT(local.SaveCount(), saves) << "the write was not flushed";
    EXPECT_EQ(player.PendingUpload(), std::vector<std::string>{"COINS"});

    PlayerData fresh;  // the same device after a restart, before any login
    fresh.AttachStores(&local);
    EXPECT_EQ(fresh.Coins(), 4321) << "local first";
    EXPECT_EQ(fresh.Gems(), 10) << "a new account's default without a stored key";
}

TEST(Upload, TwentyThreeChangedKeysGoAsTenTenAndThreeWithThePrivateOnesApart) {
    test::TestServer server;
    Device device(server.port());
    const std::string account = device.Login("device-chunks");
    engine::MemorySettingsStore local;
    PlayerData player;
    player.AttachStores(&local);
    for (int i = 0; i < 23; ++i) player.SetKeyValue(KeyName(i), std::to_string(i * 7));
    player.SetKeyValue("UNIQUE_IDENTIFIER", "device-chunks");

    UserDataUpload upload(device.backend, player);
    std::vector<Chunk> sent;
    upload.SetOnSend([&](const Chunk& c) { sent.push_back(c); });
    bool done = false;
    upload.Start([&] { done = true; });
    device.Run(upload);
    ASSERT_TRUE(done);
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].keys.size(), 10u);
    EXPECT_EQ(sent[1].keys.size(), 10u);
    EXPECT_EQ(sent[2].keys.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(sent[i].isPublic);
    EXPECT_EQ(sent[3].keys, std::vector<std::string>{"UNIQUE_IDENTIFIER"});
    EXPECT_FALSE(sent[3].isPublic);
    EXPECT_TRUE(player.PendingUpload().empty());

    auto stored = device.Read();
    for (int i = 0; i < 23; ++i) EXPECT_EQ(stored[KeyName(i)], std::to_string(i * 7)) << KeyName(i);
    EXPECT_EQ(stored["UNIQUE_IDENTIFIER"], "device-chunks");
    Device other(server.port());
    other.Login("device-onlooker");
    auto seen = other.Read(account);
    EXPECT_EQ(seen[KeyName(0)], "0");
    EXPECT_FALSE(seen.contains("UNIQUE_IDENTIFIER")) << "the private key went public";

    // A second pass sends only what changed since.
    sent.clear();
    player.SetCoins(999);
    upload.Start();
    device.Run(upload);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].keys, std::vector<std::string>{"COINS"});
}

TEST(Upload, WithTheServerStoppedTheSameChunkRetriesEveryThreeSecondsAndLandsWhenItIsBack) {
    const auto dir = std::filesystem::temp_directory_path() / ("ludo-upload-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string db = "sqlite:" + (dir / "server.db").string();
    const std::vector<std::string> args = {"--db", db, "--fast-password-hash", "--log-level", "warn",
                                           "--account-rate", "0", "--http-rate", "0", "--login-rate", "0"};
    auto server = std::make_unique<test::ServerProcess>(LUDO_SERVER_BIN, args);
    const std::uint16_t port = server->port();
    Device device(port);
    device.Login("device-offline");

    // The device's own settings file, as the app keeps it.
    auto stores = engine::OpenUserStores(dir / "device");
    ASSERT_TRUE(stores.ok()) << stores.status().ToString();
    PlayerData player;
    player.AttachStores(stores->settings.get(), stores->secrets.get());
    player.SetCoins(20000);
    player.SetGems(55);

    server->Signal(SIGKILL);
    UserDataUpload upload(device.backend, player);
    std::vector<std::pair<double, Chunk>> sent;
    const auto start = std::chrono::steady_clock::now();
    auto now = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    upload.SetOnSend([&](const Chunk& c) { sent.emplace_back(now(), c); });
    upload.Start();
    testing::PumpUntil(device.queue, [&] {
        upload.Tick(now());
        return sent.size() >= 3;
    }, 20);
    ASSERT_GE(sent.size(), 3u);
    EXPECT_TRUE(upload.running());
    for (std::size_t i = 1; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].second.keys, sent[0].second.keys) << "the retry moved on";
        EXPECT_NEAR(sent[i].first - sent[i - 1].first, 3.0, 0.8);
    }
    EXPECT_EQ(player.PendingUpload().size(), 2u) << "a failed chunk counted as sent";

    server = std::make_unique<test::ServerProcess>(LUDO_SERVER_BIN, args, port);
    testing::PumpUntil(device.queue, [&] {
        upload.Tick(now());
        return !upload.running();
    }, 20);
    EXPECT_FALSE(upload.running());
    EXPECT_TRUE(player.PendingUpload().empty());
    device.Login("device-offline");  // the session outlived the server: the sessions are in its database
    auto stored = device.Read();
    EXPECT_EQ(stored["COINS"], "20000");
    EXPECT_EQ(stored["GEMS"], "55");
    std::filesystem::remove_all(dir);
}

TEST(Upload, AnAppKilledBeforeItsUploadSendsTheWaitingKeysAfterTheRestartOnce) {
    test::TestServer server;
    const auto dir = std::filesystem::temp_directory_path() / ("ludo-kill-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    {
        // The first run: coins granted and written through, then the process dies (nothing
        // after the write-through runs; the stores are not even closed cleanly).
        auto stores = engine::OpenUserStores(dir);
        ASSERT_TRUE(stores.ok());
        PlayerData player;
        player.AttachStores(stores->settings.get(), stores->secrets.get());
        player.SetCoins(10500);
        player.SetKeyValue("TOTAL_EARNINGS", "500");
        // Reading the file from beside shows what survives a kill: the saved state.
        auto beside = engine::OpenUserStores(dir);
        ASSERT_TRUE(beside.ok());
        EXPECT_EQ(beside->settings->GetString("COINS"), "10500");
        EXPECT_NE(beside->settings->GetString(PlayerData::kPendingUploadKey).find("COINS"), std::string::npos);
    }
    auto stores = engine::OpenUserStores(dir);
    ASSERT_TRUE(stores.ok());
    Device device(server.port());
    device.Login("device-killed");
    PlayerData player;
    player.AttachStores(stores->settings.get(), stores->secrets.get());
    // What the login's loading does: the backend's copy, with the waiting local values on top.
    for (const auto& key : std::vector<std::string>{"COINS", "TOTAL_EARNINGS"})
        player.data[key].Value = stores->settings->GetString(key);
    UserDataUpload upload(device.backend, player);
    int chunks = 0;
    upload.SetOnSend([&](const Chunk&) { ++chunks; });
    upload.Start();
    device.Run(upload);
    EXPECT_EQ(chunks, 1);
    EXPECT_EQ(device.Read()["COINS"], "10500");
    upload.Start();
    device.Run(upload);
    EXPECT_EQ(chunks, 1) << "nothing waits after the upload: it is not sent twice";
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ludo
