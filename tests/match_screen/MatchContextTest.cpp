// The match screen's parts are handed their state when the scene is built, so two screens in one
// process play two matches without touching each other or the app's central state.
#include "game/match/screen/MatchContext.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/core/config/StaticDataController.h"
#include "game/core/startup/StartupHooks.h"
#include "game/core/startup/StartupScene.h"
#include "game/core/state/GameManager.h"
#include "game/core/ui/Events.h"
#include "game/core/ui/ApplicationManager.h"
#include "game/match/Random.h"
#include "game/match/screen/MatchScene.h"
#include "game/online/setup/OfflineMatchSetup.h"

namespace ludo {
namespace {

// One engine with its own match screen on `state`.
struct Screen {
    engine::Engine engine;

    Screen(GameManager& state, std::shared_ptr<const Config> config, std::uint64_t seed) {
        MatchSceneOptions options;
        options.seed = seed;
        options.state = &state;
        options.config = std::move(config);
        RegisterMatchScene(engine, options);
        engine.scenes().LoadScene(kMatchSceneName);
    }
    void Run(double seconds) {
        for (double t = 0; t < seconds; t += 0.05) engine.Step(0.05);
    }
};

TEST(MatchContext, TwoScreensPlayTheirOwnStatesAndLeaveTheCentralOneAlone) {
    Events::ClearAll();
    StartupHooks::Reset();
    GameManager::ResetInstance();
    engine::Log::SetQuiet(true);
    std::shared_ptr<const Config> config;
    {
        engine::Engine loader;  // the start-up scene reads the catalogues
        RegisterStartupScene(loader, {});
        loader.scenes().LoadScene(kStartupSceneIndex);
        loader.Step(0.016);
        ASSERT_TRUE(StaticDataController::Instance() && StaticDataController::Instance()->mConfig);
        config = StaticDataController::Instance()->mConfig;
    }

    GameManager two, four;
    match::SeededRandom random(5);
    OfflineMatchSetup::Apply(two, *config, GameMode::Classic, 2, random);
    OfflineMatchSetup::Apply(four, *config, GameMode::Master, 4, random);
    GameManager& central = GameManager::Instance();
    const int centralPlayers = central.mPlayersCount;

    Screen a(two, config, 11);
    Screen b(four, config, 12);
    a.Run(8);
    b.Run(8);
    a.Run(4);

    EXPECT_EQ(two.mActivePlayers.size(), 2u);
    EXPECT_EQ(four.mActivePlayers.size(), 4u);
    for (auto* seat : two.mActivePlayers)
        for (auto* other : four.mActivePlayers) EXPECT_NE(seat, other) << "each screen seats its own players";
    EXPECT_NE(two.miniGame, nullptr);
    EXPECT_NE(four.miniGame, nullptr);
    EXPECT_NE(two.miniGame, four.miniGame);
    EXPECT_TRUE(central.mActivePlayers.empty()) << "the app's state is not the screens' state";
    EXPECT_EQ(central.miniGame, nullptr);
    EXPECT_EQ(central.mPlayersCount, centralPlayers);

    TweenControl::Reset();
    Events::ClearAll();
    GameManager::ResetInstance();
}

}  // namespace
}  // namespace ludo
