// The start-up's service steps in the running app: the store learns the catalogue's products at
// the end of the splash and the ad network starts when the login choices show. Neither the
// store nor the ad network is one ludo-server stands behind: these two record what they are
// asked, the rest of the app talks to a real server.
#include <gtest/gtest.h>

#include <unistd.h>

#include "services/ads/AdNetwork.h"
#include "services/store/StoreService.h"
#include "tests/login/OnlineApp.h"
#include "tests/server/support/TestServer.h"

namespace ludo {
namespace {

struct RecordingStore final : services::StoreService {
    std::vector<std::vector<services::Product>> registered;
    void RegisterProducts(const std::vector<services::Product>& products, services::Done done) override {
        registered.push_back(products);
        done(engine::Status::Ok());
    }
    std::string Price(const std::string&) const override { return ""; }
    void Buy(const std::string&, services::Callback<services::Purchase> done) override {
        done(engine::Status::Unavailable("not for sale here"));
    }
    void Finish(const services::Purchase&) override {}
    void Restore(services::Callback<std::vector<services::Purchase>> done) override { done(std::vector<services::Purchase>{}); }
    void CheckForUpdate(services::Callback<bool> done) override { done(false); }
};

struct RecordingAds final : services::AdNetwork {
    int initialised = 0;
    void Initialise(services::Done done) override {
        ++initialised;
        done(engine::Status::Ok());
    }
    void Load(services::AdKind, services::Done done) override { done(engine::Status::Ok()); }
    bool IsLoaded(services::AdKind) const override { return false; }
    void Show(services::AdKind, std::function<void(engine::Status, bool)> done) override { done(engine::Status::Ok(), false); }
    void ShowBanner(int, const services::AdRect&, services::Done done) override { done(engine::Status::Ok()); }
    void HideBanner(int) override {}
};

TEST(StartupHooks, TheSplashRegistersTheCatalogueWithTheStoreAndTheLoginChoicesStartTheAds) {
    test::TestServer server;
    const auto dir = std::filesystem::temp_directory_path() / ("ludo-hooks-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    RecordingStore store;
    RecordingAds ads;
    {
        testing::OnlineApp app(dir, server.port(), [&](services::Services& s) {
            s.store = &store;
            s.ads = &ads;
        });
        app.engine.scenes().LoadScene(kStartupSceneIndex);
        app.bot.StepSeconds(3.5);
        EXPECT_TRUE(store.registered.empty()) << "the store was asked before the splash ended";
        app.bot.StepSeconds(0.8);
        ASSERT_EQ(store.registered.size(), 1u);
        ASSERT_FALSE(store.registered[0].empty());
        bool consumable = false, lasting = false;
        for (const auto& p : store.registered[0]) {
            EXPECT_FALSE(p.id.empty());
            (p.consumable ? consumable : lasting) = true;
        }
        EXPECT_TRUE(consumable && lasting) << "the ad removal is not consumable, the coin packs are";
        ASSERT_TRUE(app.bot.IsActive(testing::kLoginPanel));
        EXPECT_GE(ads.initialised, 1);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ludo
