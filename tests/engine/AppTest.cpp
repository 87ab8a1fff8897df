#include "engine/sdl/App.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Components.h"
#include "engine/core/Log.h"
#include "engine/sdl/DesktopPlatform.h"

namespace engine {
namespace {

// Converts to a 32-bit format first, so that one Uint32 is one pixel. The pitch is in bytes, hence
// the division by 4, and the mask drops the unused top byte to leave 0xRRGGBB. The converted copy
// is freed here; the surface passed in still belongs to the caller.
Uint32 PixelAt(SDL_Surface* s, int x, int y) {
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB888, 0);
    Uint32 p = static_cast<Uint32*>(rgb->pixels)[y * (rgb->pitch / 4) + x] & 0xffffff;
    SDL_FreeSurface(rgb);
    return p;
}

std::unique_ptr<App> HeadlessApp() {
    Log::SetQuiet(true);
    AppOptions options;
    options.headless = true;
    auto created = App::Create(options);
    EXPECT_TRUE(created.ok()) << created.status().ToString();
    return created.ok() ? std::move(*created) : nullptr;
}

TEST(App, HeadlessScreenshotIsLetterboxedAndAMissingPictureDrawsAGreyBox) {
    auto app = HeadlessApp();
    ASSERT_TRUE(app);
    Node* canvas = app->engine().CreateRoot("Canvas")->Stretch();
    canvas->AddComponent<Image>()->color = Color::Rgb(0x204080);
    canvas->AddChild("Missing")->SetRect({0, 0}, {400, 400})->AddComponent<Image>("art/none/missing.svg");
    Node* label = canvas->AddChild("Label")->SetRect({0, 600}, {800, 100});
    label->AddComponent<Text>("Hello", 60);
    app->Step(1.0 / 60);

    std::filesystem::path file = std::filesystem::temp_directory_path() / "ludo-app-test.png";
    // 600 x 600: the 9:16 canvas is 337.5 wide, centred, with bars left and right.
    const Status saved = app->SaveScreenshot(file, 600, 600);
    ASSERT_TRUE(saved.ok()) << saved.ToString();
    SDL_Surface* shot = IMG_Load(file.c_str());
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 600);
    EXPECT_EQ(shot->h, 600);
    EXPECT_EQ(PixelAt(shot, 300, 300), 0x8a8f98u);  // the stand-in for the missing picture
    EXPECT_EQ(PixelAt(shot, 300, 30), 0x204080u);   // the canvas
    EXPECT_NE(PixelAt(shot, 10, 300), 0x204080u);   // the letterbox
    SDL_FreeSurface(shot);
    std::filesystem::remove(file);

    auto bot = app->MakeAutomation();
    bot.StepSeconds(0.5);
    EXPECT_NEAR(app->engine().time().unscaledTime, 0.5 + 1.0 / 60, 1e-9);
}

// The columns of a picture row where something other than the background is drawn.
std::pair<int, int> InkSpan(SDL_Surface* s, int y, Uint32 background) {
    int first = -1, last = -1;
    for (int x = 0; x < s->w; ++x)
        if (PixelAt(s, x, y) != background) {
            if (first < 0) first = x;
            last = x;
        }
    return {first, last};
}

TEST(App, AFittedTextStaysInItsBoxAndAShortOneIsLeftAlone) {
    auto app = HeadlessApp();
    ASSERT_TRUE(app);
    Node* canvas = app->engine().CreateRoot("Canvas")->Stretch();
    canvas->AddComponent<Image>()->color = Color::Rgb(0x000000);
    auto line = [&](const char* name, const char* text, float y, bool fit) {
        Node* n = canvas->AddChild(name)->SetRect({0, y}, {400, 100});
        auto* t = n->AddComponent<Text>(text, 60);
        t->wrap = false;
        t->fitWidth = fit;
    };
    line("Long", "A very long player name that runs on", 300, true);
    line("Plain", "A very long player name that runs on", 0, false);
    line("Short", "Ann", -300, true);
    line("ShortPlain", "Ann", -500, false);
    app->Step(1.0 / 60);
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "ludo-fit-test.png";
    ASSERT_EQ(app->SaveScreenshot(file, 540, 960).ToString(), "ok");
    SDL_Surface* shot = IMG_Load(file.c_str());
    ASSERT_NE(shot, nullptr);
    // Canvas y to picture row: the 1080 x 1920 canvas fills 540 x 960, centre at row 480.
    auto row = [](float y) { return static_cast<int>(480 - y / 2); };
    const auto [longFrom, longTo] = InkSpan(shot, row(300), 0);
    EXPECT_GE(longFrom, 170);  // the box spans columns 170 to 370
    EXPECT_LE(longTo, 370);
    const auto [plainFrom, plainTo] = InkSpan(shot, row(0), 0);
    EXPECT_LT(plainFrom, 170);  // without fitting it runs over both ends
    EXPECT_GT(plainTo, 370);
    EXPECT_EQ(InkSpan(shot, row(-300), 0), InkSpan(shot, row(-500), 0));
    SDL_FreeSurface(shot);
    std::filesystem::remove(file);
}

TEST(App, WindowWithoutADisplayFailsWithAClearMessage) {
    const char* saved[] = {std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"), std::getenv("SDL_VIDEODRIVER")};
    std::string copies[3];
    for (int i = 0; i < 3; ++i) copies[i] = saved[i] ? saved[i] : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    const auto created = App::Create(AppOptions{});
    ASSERT_FALSE(created.ok());
    EXPECT_EQ(created.status().code(), StatusCode::kUnavailable);
    EXPECT_NE(created.status().message().find("no display"), std::string::npos) << created.status().ToString();
    const char* names[] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    for (int i = 0; i < 3; ++i)
        if (saved[i]) setenv(names[i], copies[i].c_str(), 1);
}

TEST(DesktopPlatform, AServerOnThisMachineMakesTheLoopbackANetwork) {
    engine::MemorySettingsStore store;
    engine::FixedWallClock clock{638000000000000000LL};
    DesktopPlatform platform(store, clock);
    platform.SetServerOnThisMachine(true);
    EXPECT_TRUE(platform.IsNetworkReachable()) << "the loopback is always up";
}

TEST(DesktopPlatform, OnlyWebAndMailAddressesReachTheBrowserAndRemindersComeDue) {
    // Refused are other schemes, text that looks like a command-line option, and web addresses
    // holding a space or a line break.
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "https://x.org/a b", "--help", "https://x\n"})
        EXPECT_FALSE(DesktopPlatform::IsSafeUrl(bad)) << bad;
    for (const char* good : {"https://example.org/privacy", "http://127.0.0.1:8080/", "mailto:support@example.org"})
        EXPECT_TRUE(DesktopPlatform::IsSafeUrl(good)) << good;

    MemorySettingsStore store;
    FixedWallClock clock(kUnixEpochTicks);
    DesktopPlatform platform(store, clock);
    std::vector<std::string> notices;
    platform.onNotice = [&](const std::string& s) { notices.push_back(s); };
    LocalNotification n;
    n.title = "Someone viewed your profile.";
    // Due at 10 seconds and then every 60. The updates run at 0, 11 and 13 seconds, so only the
    // middle one may give a notice.
    n.fireAtUtcTicks = clock.UtcTicks() + 10 * kTicksPerSecond;
    n.repeatSeconds = 60;
    int id = platform.ScheduleNotification(n);
    EXPECT_EQ(platform.GetNotificationStatus(id), NotificationStatus::Scheduled);
    platform.Update();
    EXPECT_TRUE(notices.empty());
    clock.Advance(11 * kTicksPerSecond);
    platform.Update();
    EXPECT_EQ(notices, (std::vector<std::string>{"Someone viewed your profile."}));
    clock.Advance(2 * kTicksPerSecond);
    platform.Update();
    EXPECT_EQ(notices.size(), 1u);  // next one in a minute
    DesktopPlatform reopened(store, clock);  // kept in the store across runs
    EXPECT_EQ(reopened.GetNotificationStatus(id), NotificationStatus::Scheduled);
    reopened.CancelNotification(id);
    EXPECT_EQ(reopened.GetNotificationStatus(id), NotificationStatus::Unknown);
}

}  // namespace
}  // namespace engine
