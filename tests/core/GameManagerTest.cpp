/*
 * Tests the game's shared state object: its defaults, what a lost connection does to it, and the
 * ways of clearing it. A recording lifecycle takes the place of the app, so a test can choose the
 * active scene and read back, in order, the calls a restart makes. The instance and the lifecycle
 * pointer are static and would leak from one test into the next, so the fixture clears both before
 * and after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/state/GameManager.h"

namespace ludo {
namespace {

// Both requests go into one list, so a test checks their order as well as their presence: a
// restart must leave exactly "destroy" and then "load 0".
class RecordingLifecycle : public AppLifecycle {
public:
    int ActiveSceneBuildIndex() const override { return scene; }
    void DestroyPersistentObjects() override { calls.push_back("destroy"); }
    void RequestLoading(int sceneIndex) override {
        calls.push_back("load " + std::to_string(sceneIndex));
    }

    int scene = 0;
    std::vector<std::string> calls;
};

class GameManagerTest : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    static void Clear() {
        // A lifecycle declared in a test body is already destroyed when TearDown runs, so the
        // static pointer to it has to be dropped before anything can call through it.
        GameManager::SetLifecycle(nullptr);
        GameManager::ResetInstance();
    }
};

// Shared by the first-use and log-out tests, which holds both to the same list of defaults. A
// default that changes in the class has to change here too.
void ExpectDefaults(const GameManager& gm) {
    EXPECT_TRUE(gm.PlayerData.empty());
    EXPECT_TRUE(gm.IsConnected());
    EXPECT_EQ(gm.Mode, GameMode::Classic);
    EXPECT_EQ(gm.Type, GameType::TwoPlayer);
    EXPECT_EQ(gm.PayoutCoins, 150000);
    EXPECT_EQ(gm.RequiredPlayers, 4);
    EXPECT_FLOAT_EQ(gm.PlayerTime, 10.0f);
    EXPECT_EQ(gm.mRegion, 0);
    EXPECT_EQ(gm.mPlayersCount, 0);
    EXPECT_FALSE(gm.OfflineMode);
    EXPECT_FALSE(gm.isLogedIn);
    EXPECT_FALSE(gm.FacebookAvatar.has_value());
    EXPECT_TRUE(gm.mOpponents.empty());
    EXPECT_TRUE(gm.mActivePlayers.empty());
    EXPECT_EQ(gm.mCurrentPlayer, nullptr);
    EXPECT_EQ(gm.miniGame, nullptr);
    EXPECT_FALSE(gm.gameSceneStarted);
}

TEST_F(GameManagerTest, FirstUseCreatesTheDefaults) {
    ExpectDefaults(GameManager::Instance());
}

TEST_F(GameManagerTest, LosingTheConnectionRestartsOnlyAfterTheStartUpScene) {
    struct Case {
        int scene;
        bool restarts;
    };
    for (const Case& c : {Case{0, false}, Case{1, true}, Case{2, true}}) {
        // Each case needs a new instance, because the one before left the connection flag false
        // and may have cleared the login.
        GameManager::ResetInstance();
        RecordingLifecycle lifecycle;
        lifecycle.scene = c.scene;
        GameManager::SetLifecycle(&lifecycle);
        GameManager& gm = GameManager::Instance();
        // Both flags start as true so that a restart, which clears them, can be told apart from a
        // plain store of the flag, which leaves them alone.
        gm.isLogedIn = true;
        gm.gameSceneStarted = true;

        gm.SetIsConnected(false);

        EXPECT_FALSE(gm.IsConnected()) << "scene " << c.scene;
        // In scene 0 the loss is stored and nothing is called. In scenes 1 and 2 the persistent
        // objects go first and then scene 0 is loaded.
        const std::vector<std::string> expected =
            c.restarts ? std::vector<std::string>{"destroy", "load 0"} : std::vector<std::string>{};
        EXPECT_EQ(lifecycle.calls, expected) << "scene " << c.scene;
        EXPECT_EQ(gm.isLogedIn, !c.restarts) << "scene " << c.scene;
        EXPECT_EQ(gm.gameSceneStarted, !c.restarts) << "scene " << c.scene;
        // The lifecycle goes out of scope at the end of this pass, so the manager must let go of
        // it first.
        GameManager::SetLifecycle(nullptr);
    }
}

TEST_F(GameManagerTest, RegainingTheConnectionDoesNotRestart) {
    RecordingLifecycle lifecycle;
    // A loss in scene 2 would restart, so an empty call list shows that the value true is what
    // prevents it, not the scene.
    lifecycle.scene = 2;
    GameManager::SetLifecycle(&lifecycle);
    GameManager::Instance().SetIsConnected(true);
    EXPECT_TRUE(lifecycle.calls.empty());
}

TEST_F(GameManagerTest, WithoutALifecycleTheFlagIsOnlyStored) {
    GameManager& gm = GameManager::Instance();
    gm.isLogedIn = true;
    gm.SetIsConnected(false);
    EXPECT_FALSE(gm.IsConnected());
    // With no lifecycle set the loss causes no restart, so the login stays.
    EXPECT_TRUE(gm.isLogedIn);

    // A direct restart still forgets the login, and reloads nothing.
    gm.RestartForConnectionRefresh();
    EXPECT_FALSE(gm.isLogedIn);
}

TEST_F(GameManagerTest, ResetAllDataClearsMatchBookkeeping) {
    GameManager& gm = GameManager::Instance();
    gm.ReadyPlayersCount = 3;
    gm.gameSceneStarted = true;
    gm.mPlayersCount = 4;
    gm.StopTimer = true;
    gm.JoinedByID = true;
    gm.OfflineMode = true;
    // 500 differs from the default of 150000, so a reset that went back to the defaults would show
    // up below.
    gm.PayoutCoins = 500;

    gm.resetAllData();

    EXPECT_EQ(gm.ReadyPlayersCount, 0);
    EXPECT_FALSE(gm.gameSceneStarted);
    EXPECT_EQ(gm.mPlayersCount, 0);
    EXPECT_FALSE(gm.StopTimer);
    EXPECT_FALSE(gm.JoinedByID);
    EXPECT_FALSE(gm.OfflineMode);
    EXPECT_EQ(gm.PayoutCoins, 500) << "the next match's choices are kept";
}

TEST_F(GameManagerTest, ResetAllDataKeepsAnOfflineGameWithoutConnectionOffline) {
    GameManager& gm = GameManager::Instance();
    gm.SetIsConnected(false);  // start-up scene, no lifecycle: no restart
    // OfflineMode survives only because the connection flag is false. With the flag true, as in
    // the test above, the same call clears it.
    gm.OfflineMode = true;
    gm.ReadyPlayersCount = 2;

    gm.resetAllData();

    EXPECT_TRUE(gm.OfflineMode);
    EXPECT_EQ(gm.ReadyPlayersCount, 0);
}

TEST_F(GameManagerTest, LogoutRestoresEveryDefaultInPlace) {
    RecordingLifecycle lifecycle;
    GameManager::SetLifecycle(&lifecycle);
    GameManager& gm = GameManager::Instance();
    // The values set from here on differ from the defaults, so one that log-out missed would fail
    // in ExpectDefaults.
    gm.PlayerData.SetCoins(42);
    gm.PayoutCoins = 1000000;
    gm.RequiredPlayers = 2;
    gm.PlayerTime = 3.0f;
    gm.Mode = GameMode::Master;
    gm.mOpponents.push_back(Opponent{"_BOT_1", {}, {}, {}});
    gm.FacebookAvatar = Picture::Named("downloaded");
    // The lifecycle reports scene 0, so this stores the flag without starting a restart that would
    // clear state before the log-out does.
    gm.SetIsConnected(false);
    gm.OfflineMode = true;

    GameManager::resetAllDataOnLogout();

    // Comparing addresses shows that log-out resets the existing object and does not swap in
    // another one.
    EXPECT_EQ(&GameManager::Instance(), &gm) << "references taken before stay valid";
    ExpectDefaults(GameManager::Instance());
    EXPECT_EQ(GameManager::Lifecycle(), &lifecycle) << "the app's wiring survives a log-out";
}

TEST_F(GameManagerTest, ResetInstanceBuildsANewStateOnNextUse) {
    GameManager::Instance().PayoutCoins = 7;
    GameManager::ResetInstance();
    EXPECT_EQ(GameManager::Instance().PayoutCoins, 150000);
}

}  // namespace
}  // namespace ludo
