#include <gtest/gtest.h>

#include <deque>
#include <regex>

#include "game/core/config/Config.h"
#include "game/core/state/GameManager.h"

namespace ludo {
namespace {

// The shipped catalogues, loaded once; each test copies what it changes.
const Config& Shipped() {
    static const Config config = [] {
        auto loaded = Config::Load("assets/data");
        EXPECT_TRUE(loaded.ok()) << loaded.status().ToString();
        return loaded.ok() ? *loaded : Config{};
    }();
    return config;
}

// Holds downloads and next-frame steps until the test releases them. This lets a test look at the
// state between the request, the answer and the following frame.
class ScriptedDownloader : public PictureDownloader {
public:
    void Download(const std::string& url,
                  std::function<void(std::shared_ptr<const Texture>)> done) override {
        requests.push_back(url);
        pending.push_back(std::move(done));
    }
    void NextFrame(std::function<void()> step) override { frames.push_back(std::move(step)); }

    // Answers the oldest open request; a null texture plays a failed download. The callback leaves
    // the queue before it runs, so it may start another download without upsetting the order. At
    // least one request must be pending.
    void Answer(std::shared_ptr<const Texture> texture) {
        auto done = std::move(pending.front());
        pending.pop_front();
        done(std::move(texture));
    }
    void StepFrame() {
        // The steps are taken out before they run, so a step that asks for another frame waits for
        // the next StepFrame call. It also keeps the loop from walking a vector that grows under
        // it.
        auto steps = std::move(frames);
        frames.clear();
        for (auto& step : steps) step();
    }

    // Keeps the addresses after they are answered, so its size counts all downloads started and
    // shows whether a cached picture was used.
    std::vector<std::string> requests;
    std::deque<std::function<void(std::shared_ptr<const Texture>)>> pending;
    std::vector<std::function<void()>> frames;
};

class ConfigTest : public ::testing::Test {
protected:
    // Reset before as well as after each test, so a test neither depends on what ran earlier nor
    // leaves an avatar address or device id behind.
    void SetUp() override {
        GameManager::ResetInstance();
        Config::CustomPlayerID.clear();
    }
    void TearDown() override {
        GameManager::ResetInstance();
        Config::CustomPlayerID.clear();
    }

    // Collects what an avatar callback receives; "none" as an empty name.
    PictureCallback Collect() {
        // A picture with a texture is logged as "texture" even if it has a name, which tells
        // downloaded pictures from catalogue ones. The callback points at the fixture, so it must
        // not be called after the test ends.
        return [this](const std::optional<Picture>& p) {
            delivered.push_back(p ? (p->texture ? "texture" : p->name) : "none");
        };
    }
    std::vector<std::string> delivered;
};

TEST_F(ConfigTest, ShippedCataloguesLoad) {
    const Config& config = Shipped();
    EXPECT_GE(config.customDices.size(), 8u);
    EXPECT_GE(config.customPawns.size(), 6u);
    EXPECT_GE(config.customAvatars.size(), 16u);
    EXPECT_GE(config.botAvatars.size(), 12u);
    EXPECT_GE(config.customAvatarFrames.size(), 8u);
    EXPECT_GE(config.emojis.size(), 24u);
    // The bet tables are counted exactly, while the lists above only need a minimum and may grow.
    ASSERT_EQ(config.bidCards.size(), 6u);
    EXPECT_EQ(config.bidCards.front().entryFee, 500);
    EXPECT_EQ(config.bidCards.back().entryFee, 1000000);
    EXPECT_TRUE(std::any_of(config.bidCards.begin(), config.bidCards.end(), [](const BidCard& c) {
        return c.entryFee == 150000;
    })) << "the default bet is one of the tables";
    // Every tier a chest can award has a dice skin to draw from.
    for (int tier = 0; tier < kSkinTierCount; ++tier) {
        EXPECT_TRUE(std::any_of(config.customDices.begin(), config.customDices.end(),
                                [tier](const Dice& d) { return ToInt(d.mType) == tier; }))
            << "tier " << tier;
    }
}

TEST_F(ConfigTest, RankNames) {
    struct Case {
        int level;
        std::string_view rank;
    };
    // Pairs such as 2 and 3, 5 and 6 or 135 and 136 hold both sides of a rank's boundary. Levels
    // below zero share the first rank, and the last rank has no upper end.
    const Case cases[] = {
        {-5, "Beginner"},    {0, "Beginner"},   {2, "Beginner"},    {3, "Trainee"},
        {5, "Trainee"},      {6, "Explorer"},   {11, "Hero"},       {20, "Veteran"},
        {21, "Guru"},        {40, "Lord"},      {41, "Champion"},   {56, "Elite"},
        {90, "Super Star"},  {91, "Celebrity"}, {110, "Celebrity"}, {111, "Phenomenon"},
        {135, "Phenomenon"}, {136, "Legend"},   {100000, "Legend"}};
    for (const Case& c : cases) EXPECT_EQ(Config::GetRankName(c.level), c.rank) << c.level;
}

TEST_F(ConfigTest, Abbreviations) {
    struct Case {
        std::int64_t value;
        std::string text;
    };
    // The number is rounded to whole units with halves going away from zero: 1499 gives 1 K, 1500
    // gives 2 K, 2500 gives 3 K and -1500 gives -2 K. The unit follows the unrounded value, so
    // 999999999 stays in M; as a float it becomes 1000000000, which shows as 1000 M. B is the
    // largest unit, so bigger values just get more digits.
    const Case cases[] = {
        {0, "0"},
        {12, "12"},
        {999, "999"},
        {1000, "1 K"},
        {1499, "1 K"},
        {1500, "2 K"},
        {2500, "3 K"},
        {12345, "12 K"},
        {100000, "100 K"},
        {150000, "150 K"},
        {999499, "999 K"},
        {1000000, "1 M"},
        {3000000, "3 M"},
        {1000000000, "1 B"},
        {2147483647, "2 B"},
        {-1500, "-2 K"},
        {-12, "-12"},
        {999999999, "1000 M"} /* single precision, as shown before */,
        {1000000000000, "1000 B"},
    };
    for (const Case& c : cases) EXPECT_EQ(Config::GetAbreviation(c.value), c.text) << c.value;
}

// Ids count from 0 while picture names count from 01, so id 3 is frame_04. An id outside the list
// gives the first entry rather than an error.
TEST_F(ConfigTest, FramesAndComputerAvatarsFallBackToTheFirst) {
    const Config& config = Shipped();
    const int frames = static_cast<int>(config.customAvatarFrames.size());
    EXPECT_EQ(config.GetFrame(3).name, "frames/frame_04");
    // The list size itself is the first id out of range, so this covers both edges and a value
    // well past the end.
    for (int id : {-1, frames, frames + 10}) {
        EXPECT_EQ(config.GetFrame(id).name, "frames/frame_01") << id;
    }
    EXPECT_EQ(config.RandomAvatar(11).name, "avatars/bot_12");
    EXPECT_EQ(config.RandomAvatar(12).name, "avatars/bot_01");
    EXPECT_EQ(config.RandomAvatar(-1).name, "avatars/bot_01");
}

TEST_F(ConfigTest, CatalogueAvatarsByIndex) {
    // Built by hand with three pictures and no downloader. SetUp has cleared the social picture
    // and its address, so the player's own avatar comes from this list too.
    Config config;
    config.customAvatars = {Picture::Named("a0"), Picture::Named("a1"), Picture::Named("a2")};
    struct Case {
        int id;
        bool isPlayer;
        std::string expected;
    };
    const Case cases[] = {{2, true, "a2"},  {1, false, "a1"}, {5, true, "a0"},
                          {3, false, "a0"}, {-2, true, "a0"}, {0, true, "a0"},
                          {-1, true, "a0"}, {0, false, "a0"}, {-1, false, "a0"}};
    for (const Case& c : cases) {
        // Collect appends to a list shared by all cases, so it must be emptied before the next
        // one.
        delivered.clear();
        config.GetAvatar(Collect(), c.id, c.isPlayer);
        EXPECT_EQ(delivered, std::vector<std::string>{c.expected})
            << c.id << (c.isPlayer ? " player" : " other");
    }
    config.GetAvatar(PictureCallback{}, 2, true);  // no callback: nothing to do
}

TEST_F(ConfigTest, PlayerWithPictureAddressGetsTheDownloadedPicture) {
    Config config = Shipped();
    ScriptedDownloader downloader;
    config.SetPictureDownloader(&downloader);
    GameManager::Instance().PlayerData.SetAvatarUrl("https://pictures.example/me.png");

    config.GetAvatar(Collect(), 0, true);
    // The catalogue picture arrives during the call itself, so the screen has something to show
    // while the download runs.
    EXPECT_EQ(delivered, std::vector<std::string>{"avatars/avatar_01"}) << "default first";
    ASSERT_EQ(downloader.requests, std::vector<std::string>{"https://pictures.example/me.png"});

    // Two by two pixels of four bytes each make the 16 bytes.
    auto texture = std::make_shared<Texture>(Texture{2, 2, std::vector<std::uint8_t>(16, 255)});
    downloader.Answer(texture);
    // The picture is stored in GameManager as soon as the download answers, one frame before the
    // callback hears of it. The ASSERT guards the uses below.
    ASSERT_TRUE(GameManager::Instance().FacebookAvatar);
    EXPECT_EQ(GameManager::Instance().FacebookAvatar->texture, texture);
    EXPECT_FLOAT_EQ(GameManager::Instance().FacebookAvatar->pixelsPerUnit, 32.0f);
    EXPECT_EQ(delivered.size(), 1u) << "delivered one frame later";
    downloader.StepFrame();
    EXPECT_EQ(delivered, (std::vector<std::string>{"avatars/avatar_01", "texture"}));

    // Once downloaded, the picture is handed out at once.
    delivered.clear();
    // Id -1 would otherwise give the first catalogue avatar, so "texture" here shows that the
    // stored picture goes before the id.
    config.GetAvatar(Collect(), -1, true);
    EXPECT_EQ(delivered, std::vector<std::string>{"texture"});
    EXPECT_EQ(downloader.requests.size(), 1u);
}

// Unlike a success, a failure reaches the callback straight from the answer, without a frame step.
// The address is emptied as well, and no picture is stored.
TEST_F(ConfigTest, FailedDownloadClearsTheAddressAndDeliversNone) {
    Config config = Shipped();
    ScriptedDownloader downloader;
    config.SetPictureDownloader(&downloader);
    GameManager::Instance().PlayerData.SetAvatarUrl("https://pictures.example/gone.png");

    config.GetAvatar(Collect(), 0, true);
    downloader.Answer(nullptr);

    EXPECT_EQ(delivered, (std::vector<std::string>{"avatars/avatar_01", "none"}));
    EXPECT_EQ(GameManager::Instance().PlayerData.AvatarUrl(), "");
    EXPECT_FALSE(GameManager::Instance().FacebookAvatar);
}

TEST_F(ConfigTest, WithoutConnectionTheAvatarDownloadIsSkipped) {
    Config config = Shipped();
    ScriptedDownloader downloader;
    config.SetPictureDownloader(&downloader);
    GameManager& state = GameManager::Instance();
    state.PlayerData.SetAvatarUrl("https://pictures.example/me.png");
    state.SetIsConnected(false);

    // Calls the loading step directly instead of going through GetAvatar. While offline it still
    // delivers the default picture and drops the address, but sends no request.
    config.loadMyAvatarAsync(Collect(), state.PlayerData.AvatarUrl(), false);

    EXPECT_EQ(delivered, std::vector<std::string>{"avatars/avatar_01"});
    EXPECT_TRUE(downloader.requests.empty());
    EXPECT_EQ(state.PlayerData.AvatarUrl(), "");
}

TEST_F(ConfigTest, OtherPlayersNeverUseTheLocalSocialPicture) {
    Config config = Shipped();
    GameManager::Instance().FacebookAvatar = Picture::Named("mine");
    // With isPlayer false this call delivers nothing at all, not even "none". GetAvatar then has
    // to take the catalogue picture by id, although a social picture is stored.
    config.FacebookAvatar(Collect(), 0, false);
    EXPECT_TRUE(delivered.empty());
    config.GetAvatar(Collect(), 0, false);
    EXPECT_EQ(delivered, std::vector<std::string>{"avatars/avatar_01"});
}

// Logs the name of each picture it is given, so a test can see both what was shown and how often.
class RecordingImage : public PictureTarget {
public:
    void SetPicture(const Picture& picture) override { shown.push_back(picture.name); }
    std::vector<std::string> shown;
};

TEST_F(ConfigTest, ImageFormSkipsGoneImagesAndKeepsThePictureOnNone) {
    Config config = Shipped();
    ScriptedDownloader downloader;
    config.SetPictureDownloader(&downloader);
    GameManager::Instance().PlayerData.SetAvatarUrl("https://pictures.example/me.png");

    auto image = std::make_shared<RecordingImage>();
    config.GetAvatar(std::weak_ptr<PictureTarget>(image), 0, true);
    downloader.Answer(nullptr);
    // A callback would receive "none" here, but an image is left alone, so the default picture
    // stays on screen.
    EXPECT_EQ(image->shown, std::vector<std::string>{"avatars/avatar_01"});

    // The failed download above emptied the address, so it must be set again or no second download
    // would start.
    GameManager::Instance().PlayerData.SetAvatarUrl("https://pictures.example/me.png");
    auto closing = std::make_shared<RecordingImage>();
    config.GetAvatar(std::weak_ptr<PictureTarget>(closing), 0, true);
    // A plain pointer for looking at the image; it is valid only until the reset below.
    RecordingImage* seen = closing.get();
    EXPECT_EQ(seen->shown.size(), 1u);
    // GetAvatar was given a weak_ptr, which does not keep the image alive, so this destroys it
    // with the request still open. The later answer and frame step must find the pointer expired.
    closing.reset();  // the screen closed while the picture downloads
    downloader.Answer(std::make_shared<Texture>());
    downloader.StepFrame();  // must not touch the destroyed image
}

TEST_F(ConfigTest, CountryFlags) {
    const Config& config = Shipped();
    struct Case {
        std::string_view code;
        std::string_view flag;
    };
    // Codes match in upper, lower or mixed case. Unknown, empty and one-letter codes give the
    // default flag, so callers get a picture in each case.
    for (const Case& c : {Case{"US", "flags/flag_US"}, Case{"de", "flags/flag_DE"},
                          Case{"Br", "flags/flag_BR"}, Case{"ZZ", "flags/flag_DEFAULT"},
                          Case{"", "flags/flag_DEFAULT"}, Case{"U", "flags/flag_DEFAULT"}}) {
        EXPECT_EQ(config.GetCountryFlag(c.code).name, c.flag) << c.code;
    }
}

TEST_F(ConfigTest, ModeNamesAndHints) {
    struct Case {
        int mode;
        std::string_view name, hint;
    };
    for (const Case& c : {Case{0, "Classic", "score 4 pucks"}, Case{1, "Quick", "score 2 pucks"},
                          Case{2, "Master", "score 4 pucks"}, Case{3, "", ""}, Case{-1, "", ""}}) {
        EXPECT_EQ(Config::Mode(static_cast<GameMode>(c.mode)), c.name) << c.mode;
        EXPECT_EQ(Config::ModeHints(static_cast<GameMode>(c.mode)), c.hint) << c.mode;
    }
}

TEST_F(ConfigTest, StoreSlots) {
    Config config = Shipped();
    using Slot = Config::IAP_ITEM_INDEX;
    EXPECT_EQ(config.GetInAppItem(Slot::ludo_remove_ads).mItemType, ItemType::REMOVE_ADS);
    EXPECT_EQ(config.GetInAppItem(Slot::ludo_coins_discount_1).mItemType, ItemType::COINS);
    EXPECT_EQ(config.GetInAppItem(Slot::ludo_gems_pack_3).mId, "ludo_gems_pack_3");
    // A lookup by plain number returns a pointer and gives null outside the list, while a lookup
    // by Slot gives the item itself.
    EXPECT_EQ(config.GetInAppItem(-1), nullptr);
    EXPECT_EQ(config.GetInAppItem(static_cast<int>(config.InAppItems.size())), nullptr);

    // Drops the other store's products, leaving 8 of the 16 items. Positions shift with that, yet
    // an iOS slot must still find its own item.
    config.KeepInAppItemsOf(true);
    ASSERT_EQ(config.InAppItems.size(), 8u);
    EXPECT_EQ(config.GetInAppItem(Slot::ludo_remove_adsiOS).mId, "ludo_remove_adsiOS");
    for (const InAppItem& item : config.InAppItems) EXPECT_TRUE(item.IsAppleProduct()) << item.mId;
}

TEST_F(ConfigTest, DeviceIdIsGeneratedOnceAndKept) {
    engine::MemorySettingsStore settings;
    // 2024-01-01 12:00:00.042 UTC, local time two hours ahead.
    engine::FixedWallClock clock(638396640000420000LL, 2 * 3600 * engine::kTicksPerSecond);
    // A fixed seed keeps the run repeatable. The digits are matched only by pattern, so the test
    // does not depend on what the generator yields.
    std::mt19937 random(7);

    const std::string id = Config::GetIniqueId(settings, clock, random);
    // The last group is the millisecond part of the clock: 420000 ticks of 100 nanoseconds are 42
    // ms, padded to 0042.
    EXPECT_TRUE(std::regex_match(id, std::regex(R"(WYNB-\d{4}-\d{4}-\d{4}-0042)"))) << id;
    EXPECT_EQ(settings.GetString(Config::UNIQUE_IDENTIFIER_KEY), id);
    EXPECT_EQ(settings.SaveCount(), 1);

    // A newly built id would now carry other milliseconds, so an equal id proves that the stored
    // one was read.
    clock.Advance(123456789);
    EXPECT_EQ(Config::GetIniqueId(settings, clock, random), id);
    EXPECT_EQ(Config::GetIniqueId(settings, clock), id);
    EXPECT_EQ(settings.SaveCount(), 1) << "a stored id is only read";

    // A cleared store gets the id this process already handed out.
    settings.DeleteAll();
    EXPECT_EQ(Config::GetIniqueId(settings, clock), id);
}

TEST_F(ConfigTest, DeviceIdDigitsComeFromTheClocks) {
    engine::MemorySettingsStore settings;
    // With this offset the local ticks are 639396640000420000. Both tick counts start with 6 and
    // end with 0, so either source gives the same digit at the first and at the last position.
    engine::FixedWallClock clock(638396640000420000LL, 1000000000000000LL);
    // Always the first character: the leading digit of local and UTC ticks.
    const std::string id = Config::GetIniqueId(settings, clock, [](std::size_t) { return 0u; });
    EXPECT_EQ(id, "WYNB-6666-6666-6666-0042");

    // The id is kept in two places, here and in the settings. Both must be emptied, or the earlier
    // id would come back instead of a new one.
    Config::CustomPlayerID.clear();
    settings.DeleteAll();
    // The last character of each.
    const std::string last =
        Config::GetIniqueId(settings, clock, [](std::size_t count) { return count - 1; });
    EXPECT_EQ(last, "WYNB-0000-0000-0000-0042");

    // A preset id wins over the generated one.
    Config::CustomPlayerID = "WYNB-1111-2222-3333-0004";
    settings.DeleteAll();
    EXPECT_EQ(Config::GetIniqueId(settings, clock), "WYNB-1111-2222-3333-0004");
}

TEST_F(ConfigTest, KindZeroChestsWaitLongerTheMoreAreCreated) {
    const Config& config = Shipped();
    engine::MemorySettingsStore settings;
    engine::FixedWallClock clock(638396640000000000LL);
    struct Wait {
        int hours, minutes, seconds;
    };
    // Waits for the first to the sixth chest created. The fifth step is the last, so later chests
    // keep waiting three hours.
    const Wait ladder[] = {{0, 0, 30}, {0, 10, 0}, {0, 30, 0}, {1, 30, 0}, {3, 0, 0}, {3, 0, 0}};
    int created = 0;
    for (const Wait& wait : ladder) {
        auto chest = config.CreateChest(0, settings, clock);
        ASSERT_TRUE(chest);
        ++created;
        EXPECT_EQ(chest->TimerMaxHours, wait.hours) << "chest " << created;
        EXPECT_EQ(chest->TimerMaxMinutes, wait.minutes) << "chest " << created;
        EXPECT_EQ(chest->TimerMaxSeconds, wait.seconds) << "chest " << created;
        EXPECT_EQ(settings.GetInt(Config::CREATE_CHEST_COUNT_KEY), created);
        EXPECT_EQ(settings.SaveCount(), created);
        // Chest ids end in the clock's ticks, so moving one tick on gives the next chest a
        // different id.
        clock.Advance(1);
    }
}

TEST_F(ConfigTest, CreatedChestsAreFreshCopiesOfTheirTemplate) {
    const Config& config = Shipped();
    engine::MemorySettingsStore settings;
    // Starts as if three chests had been made. The golden one raises the count to 4, so the wooden
    // one is the fifth and gets the three-hour step although it is the first of its kind here.
    settings.SetInt(Config::CREATE_CHEST_COUNT_KEY, 3);
    engine::FixedWallClock clock(638396640000000000LL);

    auto golden = config.CreateChest(2, settings, clock);
    ASSERT_TRUE(golden);
    const Chest& goldenTemplate = config.mChests[2];
    // Makes sure that position 2 really holds kind 2, since CreateChest is asked for a kind while
    // the template is picked by position.
    ASSERT_EQ(goldenTemplate.mType, 2);
    EXPECT_EQ(golden->mId, "CH-2-638396640000000000");
    EXPECT_EQ(golden->mName, goldenTemplate.mName);
    EXPECT_EQ(golden->mIcon, goldenTemplate.mIcon);
    EXPECT_EQ(golden->TimerMaxHours, goldenTemplate.TimerMaxHours) << "other kinds keep their time";
    EXPECT_TRUE(goldenTemplate.mId.empty()) << "the template stays unchanged";
    EXPECT_EQ(settings.GetInt(Config::CREATE_CHEST_COUNT_KEY), 4) << "every kind is counted";

    auto wooden = config.CreateChest(0, settings, clock);
    ASSERT_TRUE(wooden);
    EXPECT_EQ(wooden->TimerMaxHours, 3) << "the count runs over all kinds";

    // An unknown kind gives null, and the stored count must stay at 5 so that failed calls do not
    // lengthen later waits.
    EXPECT_FALSE(config.CreateChest(42, settings, clock));
    EXPECT_EQ(settings.GetInt(Config::CREATE_CHEST_COUNT_KEY), 5)
        << "a failed create counts nothing";
}

TEST_F(ConfigTest, ShareTexts) {
    const Config& config = Shipped();
    EXPECT_EQ(config.StoreLink(), "https://play.google.com/store/apps/details?id=dev.ludo.game");
    EXPECT_EQ(config.RoomCodeShareText("12345678"),
              "Let's play Ludo with me. My ROOM CODE is: 12345678\n"
              "Tap on link below to Download it:\n"
              "https://play.google.com/store/apps/details?id=dev.ludo.game");
    // Placeholders are filled by number, so {1} takes "b" and {0} takes "a". {2} has no argument
    // and {x} is not a number, so both stay as written.
    EXPECT_EQ(FormatText("{1}-{0}-{2}-{x}", {"a", "b"}), "b-a-{2}-{x}");
}

TEST_F(ConfigTest, EmojisArriveAsIndices) {
    const Config& config = Shipped();
    ASSERT_NE(config.GetEmoji(23), nullptr);
    EXPECT_EQ(config.GetEmoji(23)->name, "emojis/emoji_24");
    // Index 24 is one past the last emoji. Unlike frames there is no fallback to the first, so a
    // bad index gives null and callers must check for it.
    EXPECT_EQ(config.GetEmoji(24), nullptr);
    EXPECT_EQ(config.GetEmoji(-1), nullptr);
}

}  // namespace
}  // namespace ludo
