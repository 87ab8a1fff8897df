// The settings popup on a headless engine: the switches' defaults, their keys kept across a
// restart and applied at once (sound off: nothing plays), the account rows of each login kind,
// and the links opened through the platform.
#include "game/settings/SettingsScreen.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "engine/core/Automation.h"
#include "engine/core/Engine.h"
#include "engine/settings/SqliteSettingsStore.h"
#include "game/core/sound/SoundsController.h"
#include "game/core/ui/CanvasManager.h"
#include "game/core/ui/Events.h"
#include "game/core/ui/ApplicationManager.h"

namespace ludo {
namespace {

constexpr const char* kFrame = "Canvas/SettingsScreen/Frame";
const char* const kRows[] = {"Sound", "Music", "Notifications", "Vibration", "FriendRequests", "PrivateRooms"};

struct Device {
    engine::Engine engine;
    engine::Automation bot{engine};
    GameManager state;
    SettingsScreen* screen = nullptr;
    int logOuts = 0;

    explicit Device(const std::filesystem::path& dir = {}) {
        Events::ClearAll();
        if (!dir.empty()) {
            auto stores = engine::OpenUserStores(dir);
            EXPECT_TRUE(stores.ok());
            if (stores.ok()) engine.SetSettings(std::move(stores->settings));
        }
        engine.CreateRoot("Sounds")->AddComponent<SoundsController>();
        engine::Node* canvas = engine.CreateRoot("Canvas")->Stretch();
        SettingsLinks links{"https://example.org/support", "https://example.org/privacy",
                            "https://store.example.org/app?id={0}", "https://store.example.org/dev", "org.example.ludo"};
        AccountActions account;
        account.logOut = [this] { ++logOuts; };
        account.backendId = [] { return std::string("9F2C41D07B5AE318"); };
        screen = BuildSettingsScreen(canvas, state, links, account);
        canvas->AddComponent<CanvasManager>();
        engine.Step(0.02);
    }
    ~Device() {
        TweenControl::Reset();
        Events::ClearAll();
    }
    void Open() {
        Events::RequestSettings.Call();
        bot.StepSeconds(1);
    }
    bool On(int row) { return screen->toggles[row]->isOn(); }
    void Tap(const std::string& path) { ASSERT_TRUE(bot.Tap(std::string(kFrame) + "/" + path).ok()) << path; }
    std::size_t Plays() { return static_cast<engine::RecordingAudio&>(engine.audio()).played.size(); }
    engine::RecordingPlatform& platform() { return static_cast<engine::RecordingPlatform&>(engine.platform()); }
};

struct TempDir {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("ludo-settings-" + std::to_string(getpid()));
    TempDir() { std::filesystem::remove_all(path); }
    ~TempDir() { std::filesystem::remove_all(path); }
};

TEST(Settings, AFreshInstallShowsItsDefaultsAndOpeningWritesTheSwitchesThatChanged) {
    Device d;
    d.Open();
    EXPECT_TRUE(d.screen->IsShown());
    const bool expected[] = {true, true, true, false, true, true};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(d.On(i), expected[i]) << kRows[i];
    engine::SettingsStore& store = d.engine.settings();
    EXPECT_EQ(store.GetFloat("SOUND_VOLUME", -1), 1.0f);
    EXPECT_EQ(store.GetInt("FRIEND_REQUEST", -1), 1);
    EXPECT_FALSE(store.HasKey("VIBRATION")) << "a switch whose shown state did not change writes nothing";
    EXPECT_EQ(d.screen->gameVersionText->text, "V[1.4]-B[1]-[Production]");
    EXPECT_EQ(d.screen->userIdText->text, "9F2C41D07B5AE318");
}

TEST(Settings, ASoundValueOtherThanExactlyOneShowsTheSwitchOff) {
    Device d;
    d.engine.settings().SetFloat("SOUND_VOLUME", 0.5f);
    d.Open();
    EXPECT_FALSE(d.On(0));
}

TEST(Settings, EverySwitchSurvivesARestartAndSoundOffSilencesTheGameAtOnce) {
    TempDir dir;
    {
        Device d(dir.path);
        d.Open();
        for (const char* row : kRows) d.Tap(std::string(row) + "/Switch");
        d.bot.StepFrames(2);
        const std::size_t before = d.Plays();
        d.Tap("Support");  // a button with a click sound
        if (SoundsController::m_Instance) SoundsController::m_Instance->PlayOneShot("sounds/message.wav");
        d.bot.StepFrames(2);
        EXPECT_EQ(d.Plays(), before) << "no clip plays once the sound is off";
        EXPECT_EQ(d.engine.uiVolume, 0.0f);
        // Killed here: no close, no further save.
    }
    {
        Device d(dir.path);
        engine::SettingsStore& store = d.engine.settings();
        EXPECT_EQ(store.GetFloat("SOUND_VOLUME", 1), 0.0f);
        EXPECT_EQ(store.GetFloat("MUSIC_VOLUME", 1), 0.0f);
        EXPECT_EQ(store.GetInt("NOTIFICATIONS", 1), 0);
        EXPECT_EQ(store.GetInt("VIBRATION", 0), 1);
        EXPECT_EQ(store.GetInt("FRIEND_REQUEST", 1), 0);
        EXPECT_EQ(store.GetInt("PRIVATE_ROOM", 1), 0);
        d.Open();
        const bool expected[] = {false, false, false, true, false, false};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(d.On(i), expected[i]) << kRows[i];
        const std::size_t before = d.Plays();
        d.Tap("Sound/Switch");
        d.Tap("Support");
        EXPECT_GT(d.Plays(), before) << "sound back on: the click plays";
    }
}

TEST(Settings, TheAccountRowsFollowTheLoginKind) {
    struct Case {
        const char* type;
        bool loggedIn;
        bool offline;
        const char* facebook;  // its label, or "" when hidden
        const char* own;       // the row of the login itself: "Guest", "Email", "Apple" or ""
        const char* ownLabel;
    };
    const Case cases[] = {
        {"GUEST", true, false, "LOGIN", "Guest", "LOGOUT"},
        {"FACEBOOK", true, false, "LOGOUT", "", ""},
        {"FACEBOOK", false, false, "LOGIN", "", ""},
        {"EMAIL_ACCOUNT", true, false, "", "Email", "LOGOUT"},
        {"APPLE", true, false, "", "Apple", "LOGOUT"},
        {"APPLE", false, false, "", "Apple", "LOGIN"},
        {"GOOGLE", true, false, "", "", ""},
        {"GUEST", true, true, "", "", ""},
    };
    for (const Case& c : cases) {
        Device d;
        d.state.isLogedIn = c.loggedIn;
        d.state.OfflineMode = c.offline;
        d.state.PlayerData.SetLoginType(c.type);
        d.Open();
        SCOPED_TRACE(std::string(c.type) + (c.loggedIn ? " in" : " out") + (c.offline ? " offline" : ""));
        EXPECT_EQ(d.screen->fbLogin->activeSelf(), *c.facebook != 0);
        if (*c.facebook) {
            EXPECT_EQ(d.screen->fbLoginText->text, c.facebook);
        }
        for (const char* row : {"Guest", "Email", "Apple"}) {
            engine::Node* n = d.engine.Find(std::string(kFrame) + "/Account/" + row);
            EXPECT_EQ(n->activeSelf(), std::string(row) == c.own) << row;
        }
        if (*c.own) {
            engine::Node* label = d.engine.Find(std::string(kFrame) + "/Account/" + c.own + "/Button/Label");
            EXPECT_EQ(label->GetComponent<engine::Text>()->text, c.ownLabel);
        }
    }
}

TEST(Settings, LoggingOutShowsTheOverlayAndAsksTheAccountOnce) {
    Device d;
    d.state.isLogedIn = true;
    d.state.PlayerData.SetLoginType("GUEST");
    d.Open();
    d.Tap("Account/Guest/Button");
    EXPECT_EQ(d.logOuts, 1);
    EXPECT_TRUE(d.screen->MainMenuLoading->activeSelf());
}

TEST(Settings, LinksOpenTheConfiguredAddressesAndOfflineOnlySupportWorks) {
    Device d;
    d.Open();
    for (const char* b : {"Support", "Privacy", "Terms", "Rate", "MoreGames"}) d.Tap(b);
    EXPECT_EQ(d.platform().opened,
              (std::vector<std::string>{"https://example.org/support", "https://example.org/privacy",
                                        "https://example.org/privacy", "https://store.example.org/app?id=org.example.ludo",
                                        "https://store.example.org/dev"}));
    d.Tap("Close");
    d.bot.StepSeconds(1);
    d.platform().opened.clear();
    d.state.OfflineMode = true;
    d.Open();
    for (const char* b : {"Support", "Privacy", "Terms", "Rate", "MoreGames"}) (void)d.bot.Tap(std::string(kFrame) + "/" + b);
    EXPECT_EQ(d.platform().opened, (std::vector<std::string>{"https://example.org/support"}));
}

}  // namespace
}  // namespace ludo
