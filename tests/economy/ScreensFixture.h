#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/core/Automation.h"
#include "engine/core/Engine.h"
#include "engine/time/WallClock.h"
#include "game/core/state/GameManager.h"
#include "game/core/ui/Events.h"
#include "game/economy/screens/EconomyContext.h"
#include "game/match/Random.h"
#include "tests/economy/Fixture.h"

namespace ludo::testing {

// Screens of the menu on a store that can be killed. Build() makes a fresh app on what was saved:
// it starts with NewApp() and ends with StartBot().
class ScreensOnAKillableStore : public ::testing::Test {
protected:
    ScreensOnAKillableStore() : store_(std::make_unique<CrashableStore>()) {}
    ~ScreensOnAKillableStore() override {
        engine_.reset();
        Events::ClearAll();
    }

    virtual void Build() = 0;

    // A new engine and central state on the saved settings, and the context its screens share.
    EconomyContext NewApp(std::uint64_t seed) {
        engine_.reset();
        Events::ClearAll();
        state_ = std::make_unique<GameManager>();
        state_->PlayerData.AttachStores(store_.get());
        engine_ = std::make_unique<engine::Engine>();
        EconomyContext ctx;
        ctx.state = state_.get();
        ctx.config = &ShippedConfig();
        ctx.clock = clock_;
        ctx.random = std::make_shared<match::SeededRandom>(seed);
        return ctx;
    }
    void StartBot() {
        bot_ = std::make_unique<engine::Automation>(*engine_);
        Run(0.1);
    }
    // Killed now: what was saved is all the next run finds; the old run's teardown writes nowhere
    // the new run reads.
    void KillAndRestart() {
        auto saved = store_->Kill();
        engine_.reset();
        store_ = std::move(saved);
        Build();
    }
    void Run(double seconds) {
        for (; seconds > 1e-9; seconds -= 0.02) engine_->Step(std::min(0.02, seconds));
    }
    PlayerData& player() { return state_->PlayerData; }

    std::shared_ptr<engine::FixedWallClock> clock_ = std::make_shared<engine::FixedWallClock>(638'000'000'000'000'000LL);
    std::unique_ptr<CrashableStore> store_;
    std::unique_ptr<GameManager> state_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::Automation> bot_;
};

}  // namespace ludo::testing
