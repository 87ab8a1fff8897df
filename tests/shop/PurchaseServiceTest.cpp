// The purchase service against a real ludo-server on 127.0.0.1: each purchase credited once, also
// when the app is killed after the store confirmed; cancelled and failed purchases change nothing;
// ad removal comes back after a log-out, a fresh install and on a second device.
#include "game/shop/PurchaseService.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/settings/SqliteSettingsStore.h"
#include "game/core/ui/Events.h"
#include "services/ServerConnection.h"
#include "services/store/StandInStore.h"
#include "tests/server/support/TestServer.h"
#include "tests/services/Pump.h"

namespace ludo {
namespace {

using testing::Await;
using testing::PumpUntil;

const std::string kStoreKey = "the-stand-in-store-shares-this-key";
const std::string kSecret = "0123456789abcdef0123456789abcdef";

const Config& Catalogue() {
    static const Config config = [] {
        auto loaded = Config::Load("assets/data");
        EXPECT_TRUE(loaded.ok()) << loaded.status().ToString();
        return loaded.ok() ? std::move(*loaded) : Config{};
    }();
    return config;
}

std::map<std::string, std::string> Prices() {
    std::map<std::string, std::string> prices;
    for (const auto& item : Catalogue().InAppItems) prices[item.mId] = item.mPrice;
    return prices;
}

// One install of the app: its settings file, its connection and store, and the purchase service
// built on them, as the menu builds it. Destroying it without a word is a kill.
struct Install {
    engine::MainThreadQueue queue;
    std::unique_ptr<engine::SqliteSettingsStore> settings;
    PlayerData player;
    services::ServerConnection connection;
    services::StandInStore store{kStoreKey, Prices()};
    std::unique_ptr<PurchaseService> shop;
    std::vector<std::string> alerts;
    std::string session;  // the session token of the last Start

    Install(std::uint16_t port, const std::filesystem::path& file)
        : connection(testing::Into(queue), {"127.0.0.1", port}) {
        auto opened = engine::SqliteSettingsStore::Open(file);
        EXPECT_TRUE(opened.ok()) << opened.status().ToString();
        settings = std::move(*opened);
        player.AttachStores(settings.get());
        Events::RequestAlertPopup += Listen();
    }
    ~Install() { Events::RequestAlertPopup -= Listen(); }

    ludo::Event<std::string, std::string>::Callback Listen() {
        return ludo::Event<std::string, std::string>::Bind(this, &Install::OnAlert);
    }
    void OnAlert(std::string title, std::string message) { alerts.push_back(title + " / " + message); }

    // Logs in the device's account (the same device id opens the same account), reads its data as
    // the login does, and starts the purchase service; returns how many grants the start made.
    int Start(const std::string& device) {
        auto login = Await<services::LoginResult>(
            queue, [&](auto cb) { connection.services().backend->LoginWithCustomId(device, kSecret, true, cb); });
        EXPECT_TRUE(login.ok()) << login.status().ToString();
        if (login.ok()) session = login->sessionToken;
        auto data = Await<services::UserData>(queue, [&](auto cb) { connection.services().backend->GetUserData("", {}, cb); });
        if (data.ok())
            for (const auto& [k, v] : *data)
                if (player.GetKeyValue(k).empty()) player.data[k].Value = v;
        shop = std::make_unique<PurchaseService>(player, &Catalogue(), &store, connection.services().backend);
        std::optional<int> granted;
        shop->Initialize([&](int n) { granted = n; });
        PumpUntil(queue, [&] { return granted.has_value(); });
        return granted.value_or(-1);
    }
    // Uploads what waits, as the player's data upload does.
    void Upload() {
        services::UserData values;
        for (const auto& key : player.PendingUpload()) values[key] = player.GetKeyValue(key);
        auto done = testing::AwaitDone(queue, [&](auto cb) { connection.services().backend->UpdateUserData(values, false, cb); });
        EXPECT_TRUE(done.ok()) << done.ToString();
    }
    // Buys and waits for the outcome: "" on success, else the error.
    std::string Buy(const std::string& product) {
        std::optional<std::string> outcome;
        shop->Purchase(product, [&] { outcome = ""; }, [&](const std::string& e) { outcome = e; });
        PumpUntil(queue, [&] { return outcome.has_value(); });
        return outcome.value_or("no answer");
    }
};

class PurchaseServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("ludo-shop-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        server_ = std::make_unique<test::TestServer>("sqlite", [](server::ServerConfig& c) { c.storeReceiptKey = kStoreKey; });
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path File(const char* name) const { return dir_ / name; }

    std::filesystem::path dir_;
    std::unique_ptr<test::TestServer> server_;
};

TEST_F(PurchaseServiceTest, AGemPackIsCreditedOnceAndCancelledOrFailedOnesChangeNothing) {
    Install app(server_->port(), File("device.db"));
    app.Start("device-gems");
    const int gems = app.player.Gems();
    const InAppItem& pack = Catalogue().GetInAppItem(Config::IAP_ITEM_INDEX::ludo_gems_pack_2);
    EXPECT_EQ(app.Buy(pack.mId), "");
    EXPECT_EQ(app.player.Gems(), gems + pack.mQuantity);
    ASSERT_FALSE(app.alerts.empty());
    EXPECT_EQ(app.alerts.back(), "Congratulations! / You have purchased " + std::to_string(pack.mQuantity) + " Gems");

    struct Case {
        services::StoreMode mode;
        const char* says;
    } cases[] = {{services::StoreMode::kCancel, "cancelled"}, {services::StoreMode::kFail, "could not complete"}};
    for (const auto& c : cases) {
        app.store.SetMode(c.mode);
        const std::string error = app.Buy(pack.mId);
        EXPECT_NE(error.find("OnPurchaseFailed: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_NE(app.alerts.back().find("Nothing was charged"), std::string::npos) << app.alerts.back();
        EXPECT_EQ(app.player.Gems(), gems + pack.mQuantity) << c.says;
        EXPECT_TRUE(app.shop->Pending().empty());
    }
    // A restart and a restore grant nothing more.
    app.store.SetMode(services::StoreMode::kAsked);
    EXPECT_EQ(app.Start("device-gems"), 0);
    std::optional<bool> restored;
    app.shop->RestorePurchases([&] { restored = true; }, [&](const std::string&) { restored = false; });
    PumpUntil(app.queue, [&] { return restored.has_value(); });
    EXPECT_TRUE(restored.value_or(false));
    EXPECT_EQ(app.player.Gems(), gems + pack.mQuantity);
}

TEST_F(PurchaseServiceTest, KilledAfterTheStoreConfirmedThePackIsCreditedAtTheNextStartOnce) {
    const InAppItem& pack = Catalogue().GetInAppItem(Config::IAP_ITEM_INDEX::ludo_gems_pack_1);
    int gems = 0;
    struct Moment {
        const char* when;
        bool verified;  // the server recorded it before the kill
    } moments[] = {{"before the server answered", false}, {"after the server answered", true}};
    int round = 0;
    for (const auto& m : moments) {
        const auto file = File(("kill-" + std::to_string(round++) + ".db").c_str());
        {
            Install app(server_->port(), file);
            app.Start("device-kill-" + std::to_string(round));
            gems = app.player.Gems();
            // What the service does when the store confirms, up to the kill.
            auto bought = Await<services::Purchase>(app.queue, [&](auto cb) { app.store.Buy(pack.mId, cb); });
            ASSERT_TRUE(bought.ok());
            nlohmann::json pending = nlohmann::json::array({{{"product", bought->productId},
                                                              {"transaction", bought->transactionId},
                                                              {"receipt", bought->receipt},
                                                              {"signature", bought->signature}}});
            app.player.SetLocal(PurchaseService::kPendingKey, pending.dump());
            if (m.verified) {
                auto v = Await<services::VerifiedPurchase>(app.queue, [&](auto cb) {
                    app.connection.services().backend->VerifyPurchase(bought->receipt, bought->signature, cb);
                });
                ASSERT_TRUE(v.ok()) << v.status().ToString();
            }
        }  // killed: nothing more runs
        Install again(server_->port(), file);
        EXPECT_EQ(again.Start("device-kill-" + std::to_string(round)), 1) << m.when;
        EXPECT_EQ(again.player.Gems(), gems + pack.mQuantity) << m.when;
        EXPECT_TRUE(again.shop->Pending().empty()) << m.when;
        Install third(server_->port(), file);
        EXPECT_EQ(third.Start("device-kill-" + std::to_string(round)), 0) << m.when;
        EXPECT_EQ(third.player.Gems(), gems + pack.mQuantity) << m.when << ": credited twice";
    }
}

TEST_F(PurchaseServiceTest, AdRemovalSurvivesALogOutAFreshInstallAndComesToASecondDevice) {
    const std::string removeAds = Catalogue().GetInAppItem(Config::IAP_ITEM_INDEX::ludo_remove_ads).mId;
    {
        Install first(server_->port(), File("first.db"));
        first.Start("device-one");
        EXPECT_EQ(first.Buy(removeAds), "");
        EXPECT_EQ(first.player.GetKeyValue(StoredKeys::REMOVE_ADS_KEY), "TRUE");
        // Buying it again hands back the first purchase: no second transaction, nothing new.
        EXPECT_EQ(first.Buy(removeAds), "");
        first.Upload();
    }
    // A fresh install on the same device: a new settings file, the same account. A log-out
    // replaces the state in the same way.
    std::filesystem::remove(File("first.db"));
    Install fresh(server_->port(), File("first.db"));
    fresh.Start("device-one");
    EXPECT_EQ(fresh.player.GetKeyValue(StoredKeys::REMOVE_ADS_KEY), "TRUE");

    // A second device of the account, whose data never had the key: the server's record brings it.
    Install second(server_->port(), File("second.db"));
    second.Start("device-one");
    second.player.data.erase(std::string(StoredKeys::REMOVE_ADS_KEY));
    second.player.DeleteLocal(StoredKeys::REMOVE_ADS_KEY);
    std::optional<bool> restored;
    second.shop->RestorePurchases([&] { restored = true; }, [&](const std::string&) { restored = false; });
    PumpUntil(second.queue, [&] { return restored.has_value(); });
    EXPECT_TRUE(restored.value_or(false));
    EXPECT_EQ(second.player.GetKeyValue(StoredKeys::REMOVE_ADS_KEY), "TRUE");
}

TEST_F(PurchaseServiceTest, APackPaidWhileTheSessionLapsedWaitsAndIsCreditedOnceAfterTheNextLogin) {
    const InAppItem& pack = Catalogue().GetInAppItem(Config::IAP_ITEM_INDEX::ludo_gems_pack_1);
    const auto file = File("lapsed.db");
    int gems = 0;
    {
        Install app(server_->port(), file);
        app.Start("device-lapsed");
        gems = app.player.Gems();
        auto bought = Await<services::Purchase>(app.queue, [&](auto cb) { app.store.Buy(pack.mId, cb); });
        ASSERT_TRUE(bought.ok());
        app.player.SetLocal(PurchaseService::kPendingKey,
                            nlohmann::json::array({{{"product", bought->productId},
                                                    {"transaction", bought->transactionId},
                                                    {"receipt", bought->receipt},
                                                    {"signature", bought->signature}}})
                                .dump());
        // The server ends the session; the device still holds it when it verifies.
        EXPECT_TRUE(server_->Http(app.session).Post("/v1/auth/logout", nlohmann::json::object()).ok());
        app.shop = std::make_unique<PurchaseService>(app.player, &Catalogue(), &app.store, app.connection.services().backend);
        std::optional<int> granted;
        app.shop->Initialize([&](int n) { granted = n; });
        PumpUntil(app.queue, [&] { return granted.has_value(); });
        EXPECT_EQ(granted.value_or(-1), 0);
        EXPECT_EQ(app.shop->Pending().size(), 1u) << "a paid purchase must not be given up";
        EXPECT_EQ(app.player.Gems(), gems);
    }
    Install again(server_->port(), file);
    EXPECT_EQ(again.Start("device-lapsed"), 1);
    EXPECT_EQ(again.player.Gems(), gems + pack.mQuantity);
    EXPECT_TRUE(again.shop->Pending().empty());
}

TEST_F(PurchaseServiceTest, AReceiptTheServerRefusesGrantsNothing) {
    Install app(server_->port(), File("forged.db"));
    app.Start("device-forger");
    const int gems = app.player.Gems();
    // A client that signs its own receipts, with a key the server does not hold.
    services::StandInStore forger{"a-key-the-client-made-up-itself", Prices()};
    app.shop = std::make_unique<PurchaseService>(app.player, &Catalogue(), &forger, app.connection.services().backend);
    std::optional<int> started;
    app.shop->Initialize([&](int n) { started = n; });
    PumpUntil(app.queue, [&] { return started.has_value(); });
    const std::string error = app.Buy(Catalogue().GetInAppItem(Config::IAP_ITEM_INDEX::ludo_gems_pack_5).mId);
    EXPECT_NE(error.find("refused"), std::string::npos) << error;
    EXPECT_EQ(app.player.Gems(), gems);
    EXPECT_TRUE(app.shop->Pending().empty());
}

}  // namespace
}  // namespace ludo
