// The rules behind the profiles and the chat: the name rule, the level's bar, the win rate, the
// packs owned, and the purchases with gems and coins, each one save so a kill leaves all or none.
#include "game/social/ChatPacks.h"
#include "game/social/Profiles.h"

#include "game/account/PlayerNameRule.h"
#include "tests/economy/Fixture.h"

namespace ludo {
namespace {

using testing::EconomyTest;

TEST(NameRule, ChecksLengthAndCharacters) {
    struct Case {
        const char* name;
        bool ok;
    };
    const Case cases[] = {
        {"Ann", true},          {"Guest_123456", true},  {"Jean-Luc O'Neil", true}, {"Zoë Ålund", true},
        {"Ab", false},          {"", false},             {"A23456789012345678901", false},
        {"12345678901234567890", true},                 {" Ann", false},          {"Ann ", false},
        {"An  n", false},       {"Ann;x", false},        {"<b>Ann</b>", false},    {"Ann\tB", false},
        {"\xC3\x28zz", false},  // broken UTF-8
        {"\xC0\xAFzz", false},  // overlong '/'
    };
    for (const Case& c : cases) EXPECT_EQ(!names::Problem(c.name), c.ok) << '"' << c.name << '"';
    // Twenty characters of a two-byte script are twenty, not forty.
    std::string greek;
    for (int i = 0; i < 20; ++i) greek += "\xCE\xB1";
    EXPECT_FALSE(names::Problem(greek));
}

TEST(NameRule, FitsSocialNames) {
    EXPECT_EQ(names::Fit("Ann  <Smith>;"), "Ann Smith");
    EXPECT_EQ(names::Fit("Alexandra Montgomery-Smith"), "Alexandra Montgomery");  // cut at 20
    EXPECT_EQ(names::Fit("Alexandra Montgomer Smith"), "Alexandra Montgomer") << "an end space dropped";
    EXPECT_EQ(names::Fit(";;"), "");
}

TEST(Profiles, LevelCapacityAndWinRate) {
    EXPECT_EQ(profiles::LevelCapacity(1), 152);
    EXPECT_EQ(profiles::LevelCapacity(100), 400);
    EXPECT_EQ(profiles::LevelCapacity(140), 500);
    EXPECT_EQ(profiles::LevelCapacity(400), 500);
    EXPECT_EQ(profiles::LevelCapacity(0), 150);
    EXPECT_EQ(profiles::LevelProgress(1, 160).value, 8);
    EXPECT_EQ(profiles::WinRate(7, 10), 70);
    EXPECT_EQ(profiles::WinRate(2, 3), 67);
    EXPECT_EQ(profiles::WinRate(0, 0), 0);
}

TEST(Profiles, OtherPlayersDataWithDefaults) {
    auto s = profiles::ReadStats("ABC", {{"GAMES_PLAYED", "10"}, {"TWO_PLAYER_WINS", "3"}, {"FOUR_PLAYER_WINS", "x"},
                                         {"AVATAR_INDEX", "-1"}});
    EXPECT_EQ(s.name, "Guest_ABC");
    EXPECT_EQ(s.idText, "Guest_ABC");
    EXPECT_EQ(s.avatarIndex, 0);
    EXPECT_EQ(s.level, 1);
    EXPECT_EQ(s.fourPlayerWins, 0) << "unreadable numbers take the default";
    EXPECT_EQ(s.totalWins(), 3);
    auto fb = profiles::ReadStats("F", {{"LOGIN_TYPE", "FACEBOOK"}, {"PLAYER_AVATAR_URL", "http://p/1.png"}});
    EXPECT_EQ(fb.avatarUrl, "http://p/1.png");
}

TEST(ChatPacks, OwnedPacksAreQuotedIndices) {
    EXPECT_TRUE(chat::ListHolds(";'0';'1'", 1));
    EXPECT_FALSE(chat::ListHolds(";'10'", 1));
    EXPECT_FALSE(chat::ListHolds("", 0));
    EXPECT_EQ(chat::FormatPrice(1000), "1 000");
    EXPECT_EQ(chat::FormatPrice(250000), "250 000");
    EXPECT_EQ(chat::FormatPrice(999), "999");
}

class Purchases : public EconomyTest {};

TEST_F(Purchases, EmojiPacksBeyondTheFreeOneNeedBuying) {
    player().SetEmoji("error");  // a new account's list
    EXPECT_EQ(chat::UsableEmojis(player(), 24), (std::vector<int>{0, 1, 2, 3}));
    player().SetEmoji(";'0'");
    EXPECT_EQ(chat::UsableEmojis(player(), 24), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_FALSE(chat::MaySendEmoji(player(), 8, 24));
    EXPECT_FALSE(chat::MaySendPhrase(player(), "OMG"));
    EXPECT_TRUE(chat::MaySendPhrase(player(), "Well played"));
}

TEST_F(Purchases, APackIsPaidOnceAndAKillLeavesAllOrNothing) {
    player().SetCoins(12000);
    EXPECT_EQ(chat::BuyPhrasePack(player(), 3), chat::Purchase::NotEnoughCoins);
    EXPECT_EQ(player().Coins(), 12000);
    const int savesBefore = store().saves();
    auto killedDuringThePurchase = store().Kill();  // a kill before its one save finds this
    EXPECT_EQ(chat::BuyPhrasePack(player(), 2), chat::Purchase::Done);
    EXPECT_EQ(store().saves() - savesBefore, 1) << "coins and pack in one save";
    EXPECT_FALSE(store().Unsaved());
    EXPECT_EQ(chat::BuyPhrasePack(player(), 2), chat::Purchase::AlreadyOwned);
    EXPECT_EQ(chat::BuyEmojiPack(player(), 1), chat::Purchase::Done);
    EXPECT_EQ(chat::BuyEmojiPack(player(), 0), chat::Purchase::AlreadyOwned) << "the free pack is never sold";
    Restart();
    EXPECT_EQ(player().Coins(), 12000 - 10000 - 1000);
    EXPECT_TRUE(chat::OwnsPhrasePack(player(), 2));
    EXPECT_TRUE(chat::OwnsEmojiPack(player(), 1));
    EXPECT_TRUE(chat::MaySendPhrase(player(), "Keep it going"));
    EXPECT_EQ(chat::BuyPhrasePack(player(), 2), chat::Purchase::AlreadyOwned) << "not charged again after a restart";
    Attach(std::move(killedDuringThePurchase));
    EXPECT_EQ(player().Coins(), 12000);
    EXPECT_FALSE(chat::OwnsPhrasePack(player(), 2));
}

TEST_F(Purchases, AnAvatarForGemsUnlocksOnceAndIsNotPutInUse) {
    const int avatars = static_cast<int>(config().customAvatars.size());
    player().SetGems(10);
    EXPECT_EQ(profiles::UnlockItem(player(), profiles::ItemKind::Avatar, 5, 15, avatars), profiles::Unlock::NotEnoughGems);
    EXPECT_EQ(player().Gems(), 10);
    player().SetGems(20);
    auto killedDuringThePurchase = store().Kill();
    const int savesBefore = store().saves();
    EXPECT_EQ(profiles::UnlockItem(player(), profiles::ItemKind::Avatar, 5, 15, avatars), profiles::Unlock::Done);
    EXPECT_EQ(store().saves() - savesBefore, 1);
    EXPECT_EQ(player().Gems(), 5);
    EXPECT_EQ(player().AvatarIndex(), 0) << "bought, not yet in use";
    EXPECT_EQ(profiles::UnlockItem(player(), profiles::ItemKind::Avatar, 5, 15, avatars), profiles::Unlock::AlreadyOwned);
    EXPECT_EQ(profiles::UnlockItem(player(), profiles::ItemKind::Frame, 99, 1, 8), profiles::Unlock::NoSuchItem);
    Restart();
    EXPECT_EQ(player().Gems(), 5);
    EXPECT_FALSE(player().AvatarsList(avatars)[5].isLocked);
    Attach(std::move(killedDuringThePurchase));
    EXPECT_EQ(player().Gems(), 20);
    EXPECT_TRUE(player().AvatarsList(avatars)[5].isLocked);
}

}  // namespace
}  // namespace ludo
