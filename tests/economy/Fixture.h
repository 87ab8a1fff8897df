#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/time/WallClock.h"
#include "game/account/PlayerData.h"
#include "game/core/config/Config.h"
#include "game/economy/Wallet.h"
#include "tests/economy/CrashableStore.h"

namespace ludo::testing {

// The shipped catalogues, loaded once.
inline const Config& ShippedConfig() {
    static const Config config = [] {
        auto loaded = Config::Load("assets/data");
        EXPECT_TRUE(loaded.ok()) << loaded.status().ToString();
        return loaded.ok() ? *loaded : Config{};
    }();
    return config;
}

// A player on a store that can be killed: Restart() rebuilds the player from what was saved.
class EconomyTest : public ::testing::Test {
protected:
    EconomyTest() { Attach(std::make_unique<CrashableStore>()); }

    void Attach(std::unique_ptr<CrashableStore> store) {
        store_ = std::move(store);
        player_ = std::make_unique<PlayerData>();
        player_->AttachStores(store_.get());
        wallet_ = std::make_unique<Wallet>(*player_);
    }
    // The app killed now and started again: the player as the saved settings give it.
    void Restart() { Attach(store_->Kill()); }

    PlayerData& player() { return *player_; }
    Wallet& wallet() { return *wallet_; }
    CrashableStore& store() { return *store_; }
    const Config& config() const { return ShippedConfig(); }

    engine::FixedWallClock clock{638'000'000'000'000'000LL};
    static constexpr std::int64_t kSecond = engine::kTicksPerSecond;

private:
    std::unique_ptr<CrashableStore> store_;
    std::unique_ptr<PlayerData> player_;
    std::unique_ptr<Wallet> wallet_;
};

}  // namespace ludo::testing
