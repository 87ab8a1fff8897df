#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Automation.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/core/startup/EngineAppLifecycle.h"
#include "game/core/startup/ExitPopup.h"
#include "game/core/sound/SoundsController.h"
#include "game/core/startup/Splash.h"
#include "game/core/startup/StartupHooks.h"
#include "game/core/startup/StartupScene.h"
#include "game/core/config/StaticDataController.h"
#include "game/core/ui/ApplicationManager.h"
#include "game/core/ui/Events.h"

namespace ludo {
namespace {

// Each test begins about 0.03 s into the splash, with the scene built and its listeners in place.
struct StartupFixture : ::testing::Test {
    engine::Engine engine;
    engine::Automation bot{engine};
    int loginOptions = 0;
    std::vector<std::pair<std::string, std::map<std::string, std::string>>> serverCalls;
    int uploads = 0;
    int key = 0;

    StartupFixture() {
        // Clearing comes first: done any later, it would wipe the hooks set below or the listeners
        // that the scene adds.
        Events::ClearAll();
        StartupHooks::Reset();
        engine::Log::SetQuiet(true);
        auto& hooks = StartupHooks::Get();
        // Reports completion at once, so work that waits for the upload goes on within the same
        // call and no test has to step for it.
        hooks.updateLiveUserData = [this](std::function<void()> done) {
            ++uploads;
            done();
        };
        hooks.callServerFunction = [this](const std::string& n, const std::map<std::string, std::string>& p) {
            serverCalls.emplace_back(n, p);
        };
        StartupSceneOptions options;
        // With the time and the seed fixed, the reminder's due time can be compared to the tick
        // and random picks repeat from run to run.
        options.clock = std::make_shared<engine::FixedWallClock>(638000000000000000LL);
        options.seed = 7;
        RegisterStartupScene(engine, options);
        engine.scenes().LoadScene(kStartupSceneIndex);
        engine.Step(0.016);  // builds the scene at the end of the frame
        engine.Step(0.016);  // its objects start
        // Added after the two frames but long before the splash ends at four seconds, so the first
        // login request is counted.
        Events::RequestLoginOptions += Event<>::Of(&key, "login", [this] { ++loginOptions; });
    }
    // The hooks and the login listener capture this fixture, and both stores outlive it, so they
    // must be emptied before it goes.
    ~StartupFixture() override {
        TweenControl::Reset();
        Events::ClearAll();
        StartupHooks::Reset();
    }
    // The cast to a reference throws std::bad_cast if the engine runs on another platform class,
    // so a wrong set-up fails at once instead of reading a null pointer.
    engine::RecordingPlatform& platform() { return dynamic_cast<engine::RecordingPlatform&>(engine.platform()); }
};

TEST_F(StartupFixture, SplashWaitsFourSecondsThenAsksForLoginAndSchedulesTheReminder) {
    EXPECT_TRUE(bot.IsActive("Canvas/Loading"));
    EXPECT_EQ(JsonDefaults::indent, 4);
    // With the fixture's two frames this makes about 3.93 s, still inside the splash; the 0.2 s
    // below carry it to about 4.13 s.
    bot.StepSeconds(3.9);
    EXPECT_EQ(loginOptions, 0);
    EXPECT_TRUE(platform().notifications.empty());
    bot.StepSeconds(0.2);
    EXPECT_EQ(loginOptions, 1);
    EXPECT_FALSE(bot.IsActive("Canvas/Loading"));
    ASSERT_EQ(platform().notifications.size(), 1u);
    const auto& n = platform().notifications[0];
    EXPECT_EQ(n.channel, "org.ludo.clientnotificaiton");
    EXPECT_EQ(n.title, "Someone viewed your profile.");
    EXPECT_EQ(n.text, "Hey, Someone viewed your profile in Ludo. Login now and add friend to a Ludo Challenge.");
    // First due 12 hours, or 43,200 s, after the fixed start time; the repeat below is given in
    // plain seconds, 21,600 for six hours.
    EXPECT_EQ(n.fireAtUtcTicks, 638000000000000000LL + 12LL * 3600 * engine::kTicksPerSecond);
    EXPECT_EQ(n.repeatSeconds, 6 * 3600);
    // Skips the five characters of "icon_", so "icon_12" gives 12. The accepted numbers are 0 to
    // 54.
    int icon = std::stoi(n.icon.substr(5));
    EXPECT_TRUE(n.icon.rfind("icon_", 0) == 0 && icon >= 0 && icon < 55);
    // The id is stored because the next start needs it to cancel this reminder.
    EXPECT_EQ(engine.settings().GetInt("NotificationId24"), 1);
    bot.StepSeconds(5);
    EXPECT_EQ(loginOptions, 1);  // the app rests on the start-up scene

    // The next start replaces the repeating reminder instead of adding one more.
    engine.scenes().LoadScene(kStartupSceneIndex);
    // The second splash ends within these 4.2 s. It reads the stored id 1, cancels that reminder
    // and stores 2 for its own.
    bot.StepSeconds(4.2);
    EXPECT_EQ(platform().cancelled, (std::vector<int>{1}));
    EXPECT_EQ(engine.settings().GetInt("NotificationId24"), 2);
}

TEST_F(StartupFixture, BackKeyOpensTheExitPopupWhichMarksOfflineAndYesQuits) {
    bot.StepSeconds(4.5);
    bot.PressBack();
    bot.StepSeconds(0.7);
    ASSERT_TRUE(bot.IsActive("PopupCanvas/ExitPopup"));
    EXPECT_EQ(uploads, 1);
    ASSERT_EQ(serverCalls.size(), 1u);
    EXPECT_EQ(serverCalls[0].first, "SendOfflineStatusToAllFriends");
    EXPECT_EQ(serverCalls[0].second, (std::map<std::string, std::string>{{"keyName", "PLAYER_ONLINE"}, {"valueString", "FALSE"}}));
    // Behind the popup the splash cannot be tapped.
    EXPECT_FALSE(bot.Tap("Canvas/Title").ok());

    ASSERT_TRUE(bot.Tap("PopupCanvas/ExitPopup/Frame/No").ok());
    bot.StepSeconds(0.7);
    EXPECT_FALSE(bot.IsActive("PopupCanvas/ExitPopup"));
    EXPECT_FALSE(engine.quitRequested());
    EXPECT_EQ(serverCalls.size(), 1u);  // marked offline although the player stays

    bot.PressBack();
    bot.StepSeconds(0.2);
    bot.PressBack();  // again while it flies in: it still comes to rest on its spot
    bot.StepSeconds(0.7);
    EXPECT_NEAR(engine.Find("PopupCanvas/ExitPopup/Frame")->localPosition().y, 0, 1e-3);
    ASSERT_TRUE(bot.Tap("PopupCanvas/ExitPopup/Frame/Yes").ok());
    EXPECT_TRUE(engine.quitRequested());
}

TEST_F(StartupFixture, ToastAndPopupsOfTheSceneAnswerTheirRequests) {
    Events::RequestToast.Call("Copied to clipboard");
    bot.StepSeconds(0.3);
    EXPECT_EQ(bot.ReadText("PopupCanvas/Toast/Message"), "Copied to clipboard");
    bool confirmed = false;
    Events::RequestConfirmPopup.Call("Remove friend", "Remove Ana from your friends?", [&] { confirmed = true; }, false);
    bot.StepSeconds(0.6);
    EXPECT_EQ(bot.ReadText("PopupCanvas/PopupConfirm/Frame/Header/Title"), "REMOVE FRIEND");
    ASSERT_TRUE(bot.Tap("PopupCanvas/PopupConfirm/Frame/Confirm").ok());
    EXPECT_TRUE(confirmed);
    platform().Share("room 12345678");  // the platform's notice becomes a toast
    bot.StepSeconds(0.3);
    EXPECT_EQ(bot.ReadText("PopupCanvas/Toast/Message"), "Copied to clipboard");
}

// Scene objects must go while the persistent ones stay, which is checked by comparing the
// instances taken before the change with those after it.
TEST_F(StartupFixture, SceneChangeGoesThroughTheLoadingScreenAndKeepsPersistentObjects) {
    engine.scenes().Register({1, "MenuScene", [](engine::Engine& e) { e.CreateRoot("Menu"); }, {"a.svg", "b.svg", "c.svg"}});
    auto* holder = StaticDataController::Instance();
    auto* app = ApplicationManager::Instance();
    ASSERT_NE(holder, nullptr);
    // On failure the holder's own load error is printed, which tells missing or broken data files
    // apart from a fault in the scene change.
    EXPECT_NE(holder->mConfig, nullptr) << holder->loadError();  // assets/data read
    Events::RequestLoading.Call(1);
    engine.Step(0.016);
    EXPECT_TRUE(bot.IsActive("PopupCanvas/LoadingScreen"));
    EXPECT_TRUE(bot.StepUntil([&] { return engine.Find("Menu") != nullptr; }, 2.0));
    EXPECT_EQ(engine.Find("Canvas"), nullptr);
    EXPECT_EQ(StaticDataController::Instance(), holder);
    EXPECT_EQ(ApplicationManager::Instance(), app);

    // Back to the start-up scene: its own holder replaces the old one.
    Events::RequestLoading.Call(0);  // nobody listens in the menu stand-in
    // Loads directly, since the loading request above has no listener in this scene. The two
    // frames again build the scene and start its objects.
    engine.scenes().LoadScene(kStartupSceneIndex);
    engine.Step(0.016);
    engine.Step(0.016);
    EXPECT_NE(StaticDataController::Instance(), nullptr);
    // The two persistent objects follow opposite rules: the data holder gives way to the one from
    // the new scene, while the first ApplicationManager remains. `holder` may point to a destroyed
    // object here, so it is compared and never followed.
    EXPECT_NE(StaticDataController::Instance(), holder);
    EXPECT_EQ(ApplicationManager::Instance(), app);
    int holders = 0;
    // Counts over all root nodes, because a leftover holder would not show through Instance().
    for (engine::Node* r : engine.Roots()) holders += r->GetComponent<StaticDataController>() ? 1 : 0;
    EXPECT_EQ(holders, 1);
}

TEST_F(StartupFixture, RestartDestroysThePersistentObjectsAndRebuildsThem) {
    EngineAppLifecycle lifecycle(engine);
    auto* app = ApplicationManager::Instance();
    auto* holder = StaticDataController::Instance();
    EXPECT_EQ(lifecycle.ActiveSceneBuildIndex(), 0);
    lifecycle.DestroyPersistentObjects();
    lifecycle.RequestLoading(0);
    // Instance() may be null between destruction and rebuilding, so the wait asks for an instance
    // that exists and also differs from the old one.
    EXPECT_TRUE(bot.StepUntil([&] { return ApplicationManager::Instance() && ApplicationManager::Instance() != app; }, 2));
    EXPECT_NE(StaticDataController::Instance(), holder);
    EXPECT_NE(StaticDataController::Instance(), nullptr);
}

// No scene 42 is registered, so the load cannot succeed; the loading screen must go away again and
// leave the current scene usable.
TEST_F(StartupFixture, UnknownSceneDoesNotStrandThePlayerBehindTheLoadingScreen) {
    Events::RequestLoading.Call(42);
    bot.StepSeconds(0.3);
    EXPECT_FALSE(bot.IsActive("PopupCanvas/LoadingScreen"));
    EXPECT_NE(engine.Find("Canvas"), nullptr);
}

TEST_F(StartupFixture, EverySoundPlaysAtTheStoredVolumeAndASecondManagerIsIgnored) {
    // Written after the controller has started, so the volumes below show that it uses the stored
    // value as it is now.
    engine.settings().SetFloat("SOUND_VOLUME", 0.5f);
    auto* sounds = SoundsController::m_Instance;
    ASSERT_NE(sounds, nullptr);
    auto& audio = dynamic_cast<engine::RecordingAudio&>(engine.audio());
    // Drops whatever the scene has played so far, so the count of four covers just the calls
    // below.
    audio.played.clear();
    sounds->PlayAudio("sounds/menu_music.wav", true, false);
    sounds->PlayOneShot("sounds/button_click.wav");
    auto* source = engine.CreateRoot("Dice")->AddComponent<engine::SoundSource>();
    source->clip = "sounds/dice_roll.wav";
    sounds->PlayOneShot(source, "sounds/dice_roll.wav");
    // Takes no clip name: it plays the clip already set on the source.
    sounds->PlayAudio(source);
    ASSERT_EQ(audio.played.size(), 4u);
    for (auto& p : audio.played) EXPECT_FLOAT_EQ(p.volume, 0.5f) << p.clip;
    EXPECT_TRUE(audio.played[0].loop);
    EXPECT_TRUE(sounds->loopAudioSource->isPlaying());
    // The same call with its last argument true stops the loop instead of starting it.
    sounds->PlayAudio("sounds/menu_music.wav", true, true);  // stop
    EXPECT_FALSE(sounds->loopAudioSource->isPlaying());
    // The volume of button clicks is carried over during a frame, so it needs this step, unlike
    // the direct calls above.
    engine.Step(0.016);
    EXPECT_FLOAT_EQ(engine.uiVolume, 0.5f);  // buttons' clicks too

    std::vector<std::string> lines;
    auto old = engine::Log::SetSink([&](engine::LogLevel, std::string_view l) { lines.emplace_back(l); });
    engine.CreateRoot("Sounds2")->AddComponent<SoundsController>();
    // Restored straight after the one call of interest, because the sink writes to a local vector
    // that ends with this test.
    engine::Log::SetSink(old);
    EXPECT_EQ(SoundsController::m_Instance, sounds);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "You have more than one SoundsController in the scene, please make sure you have only one.");
}

}  // namespace
}  // namespace ludo
