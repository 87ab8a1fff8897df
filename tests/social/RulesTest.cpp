// The friends' rules without a server: the rows' status texts, presence, the filter, the gift
// records and the waits between gifts.
#include <gtest/gtest.h>

#include "engine/settings/SettingsStore.h"
#include "engine/time/WallClock.h"
#include "game/account/Social.h"
#include "game/social/FriendStatus.h"
#include "game/social/Gifts.h"

namespace ludo {
namespace {

constexpr std::int64_t kMinute = 60'000;
constexpr std::int64_t kHour = 60 * kMinute;

TEST(FriendStatus, TheLastSeenTextFollowsTheTimeSinceThePresenceWasWritten) {
    struct Case {
        std::int64_t elapsedMs;
        const char* text;
    };
    const Case cases[] = {
        {0, "Last seen  Minutes ago"},  // nothing printed for zero
        {30 * kMinute, "Last seen 30 Minutes ago"},
        {59 * kMinute + 59'000, "Last seen 59 Minutes ago"},
        {kHour, ""},  // exactly an hour falls between the rules
        {90 * kMinute, "Last seen 2 hour ago"},
        {2 * kHour, "Last seen 2 hours ago"},
        {5 * kHour, "Last seen 5 hours ago"},
        {12 * kHour, "Last seen earlier today"},
        {24 * kHour, "Last seen earlier today"},
        {30 * kHour, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(FriendStatusText(false, c.elapsedMs), c.text) << c.elapsedMs;
    EXPECT_EQ(FriendStatusText(true, 5 * kHour), " is Online");
    EXPECT_EQ(FriendStatusText(false, std::nullopt), "");
}

TEST(FriendStatus, PresenceOlderThanThreeMinutesIsOfflineAndTimesReadBack) {
    EXPECT_TRUE(PresenceFresh("TRUE", 1'000'000, 1'000'000 + 179'000));
    EXPECT_FALSE(PresenceFresh("TRUE", 1'000'000, 1'000'000 + 181'000));
    EXPECT_FALSE(PresenceFresh("FALSE", 1'000'000, 1'000'000));
    const std::int64_t at = 1'746'100'800'123;
    EXPECT_EQ(ParseUtcMs(FormatUtc(at)), at);
    EXPECT_EQ(ParseUtcMs("2025-05-01T12:00:00Z"), 1'746'100'800'000);
    EXPECT_FALSE(ParseUtcMs("yesterday"));
    EXPECT_FALSE(ParseUtcMs("2025-02-30T12:00:00Z"));
}

TEST(FriendStatus, TheFilterIgnoresCaseAndHidesUnnamedRows) {
    EXPECT_TRUE(FilterKeeps("Guest_123456", "GUEST"));
    EXPECT_TRUE(FilterKeeps("maya_rose", "Rose"));
    EXPECT_FALSE(FilterKeeps("Oskar", "rose"));
    EXPECT_TRUE(FilterKeeps("Oskar", ""));
    EXPECT_FALSE(FilterKeeps("", ""));
    EXPECT_EQ(ShownLevel(0), 1);
    EXPECT_EQ(ShownLevel(7), 7);
}

TEST(Gifts, EachSourceBuildsItsOwnRecord) {
    struct Case {
        GiftSource source;
        const char* title;
        const char* message;
        const char* code;
    };
    const Case cases[] = {
        {GiftSource::FriendRow, "New Gift", "Ann Sent you a Gift", "SEND_GIFT"},
        {GiftSource::Send, "Friends Update", "Ann Sent you a Gift", "SEND_GIFT"},
        {GiftSource::Request, "Friends Update", "Ann requested your help!", "SEND_GIFT_REQUEST"},
        {GiftSource::Answer, "Friends Update", "Ann Sent you a Gift", "SEND_GIFT"},
    };
    for (const auto& c : cases) {
        const Gift g = MakeGift(c.source, "ME", "Ann", "BOB");
        EXPECT_EQ(g.SenderId, "ME");
        EXPECT_EQ(g.mTargetId, "BOB");
        EXPECT_EQ(g.mSenderName, "Ann");
        EXPECT_EQ(g.mTitle, c.title);
        EXPECT_EQ(g.mMessage, c.message);
        EXPECT_EQ(g.mMessageCode, c.code);
    }
}

TEST(Gifts, TheWaitsAreTwentyFourHoursFromTheListsAndTwelveFromARow) {
    engine::MemorySettingsStore settings;
    engine::FixedWallClock clock(639000000000000000LL);
    const std::int64_t hour = 3600 * engine::kTicksPerSecond;
    PlayerFriend bob;
    bob.mId = "BOB";
    // Never sent: allowed from everywhere.
    EXPECT_TRUE(MaySend(settings, bob, false, clock.UtcTicks()));
    EXPECT_TRUE(MaySend(settings, bob, true, clock.UtcTicks()));
    settings.SetString(LastGiftKey("BOB"), std::to_string(clock.UtcTicks()));
    clock.Advance(11 * hour);
    const GiftWait row = WaitLeft(LastSentTicks(settings, LastGiftKey("BOB"), clock.UtcTicks(), 12), 12, clock.UtcTicks());
    EXPECT_EQ(row.hours, 1);
    EXPECT_EQ(row.minutes, 0);
    EXPECT_FALSE(row.over());
    clock.Advance(hour);
    EXPECT_TRUE(WaitLeft(LastSentTicks(settings, LastGiftKey("BOB"), clock.UtcTicks(), 12), 12, clock.UtcTicks()).over());
    EXPECT_FALSE(MaySend(settings, bob, false, clock.UtcTicks())) << "the lists wait a whole day";
    EXPECT_TRUE(MaySend(settings, bob, true, clock.UtcTicks())) << "a request has its own time";
    clock.Advance(12 * hour);
    EXPECT_TRUE(MaySend(settings, bob, false, clock.UtcTicks()));
    EXPECT_EQ(Sendable(settings, {bob}, false, clock.UtcTicks()).size(), 1u);
}

TEST(Inbox, EntriesKeepTheirGiftIdAndGrantedIdsAreBounded) {
    InboxMessage m;
    m.Id = 4;
    m.mSender = "ANN";
    m.mMessage = "Sent you a gift!";
    m.Action = InboxEvent::AcceptGift;
    m.mGiftId = "5F0C";
    auto back = ReadInbox(WriteInbox({m}));
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->at(0).mGiftId, "5F0C");
    EXPECT_EQ(ReadInbox(R"([{"Id": 1, "Action": 101}])")->at(0).mGiftId, "") << "an older entry reads without one";
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < kGrantedGiftsKept + 3; ++i) ids.push_back(std::to_string(i));
    const auto kept = ReadGrantedGifts(WriteGrantedGifts(ids));
    EXPECT_EQ(kept.size(), kGrantedGiftsKept);
    EXPECT_EQ(kept.back(), ids.back());
    EXPECT_TRUE(ReadGrantedGifts("not json").empty());
}

}  // namespace
}  // namespace ludo
