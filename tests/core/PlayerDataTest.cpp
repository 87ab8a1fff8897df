// The player's data against a device store: the defaults of a new account, the derived reads,
// the owned lists completed from the catalogue, the chest slots and the change hooks.
#include <gtest/gtest.h>

#include "engine/settings/SettingsStore.h"
#include "game/account/PlayerData.h"
#include "game/account/Social.h"

namespace ludo {
namespace {

struct PlayerDataFixture : ::testing::Test {
    engine::MemorySettingsStore local, secrets;
    PlayerData player;
    PlayerDataFixture() { player.AttachStores(&local, &secrets); }
    ~PlayerDataFixture() override { PlayerData::hooks() = {}; }
};

TEST_F(PlayerDataFixture, ANewAccountReadsItsDefaultsAndTheDerivedValues) {
    EXPECT_EQ(player.Gems(), 10);
    EXPECT_EQ(player.PlayerXp(), 1);
    EXPECT_EQ(player.LoginType(), "NONE");
    EXPECT_EQ(player.Chats(), "error");
    EXPECT_FALSE(PlayerData::OwnsPack(player.Chats(), 0));
    player.InitialUserData(638000000000000000LL);
    EXPECT_EQ(player.Chats(), "");
    EXPECT_FALSE(local.HasKey(StoredKeys::GEMS_KEY)) << "gems are not written by the defaults";
    EXPECT_EQ(local.GetString(StoredKeys::TITLE_FIRST_LOGIN_KEY), "NO");
    player.SetChats(";'0';'3'");
    EXPECT_TRUE(PlayerData::OwnsPack(player.Chats(), 3));
    EXPECT_FALSE(PlayerData::OwnsPack(player.Chats(), 1));

    player.SetTwoPlayerWins(3);
    player.SetFourPlayerWins(2);
    EXPECT_EQ(player.TotalWins(), 5) << "without a stored value the wins add up";
    player.SetTotalWins(9);
    EXPECT_EQ(player.TotalWins(), 9);

    local.DeleteKey(StoredKeys::FORTUNE_WHEEL_LAST_FREE_TIME_KEY);
    player.data.erase(std::string(StoredKeys::FORTUNE_WHEEL_LAST_FREE_TIME_KEY));
    const std::int64_t now = 638000000000000000LL, day = 24LL * 3600 * 10'000'000;
    EXPECT_EQ(player.LastFortuneTime(now), std::to_string(now + day));
    EXPECT_EQ(player.LastFortuneTime(now + 5), std::to_string(now + day)) << "the first read is written back";

    // The type of the login: the dictionary's copy before the device's.
    local.SetString(StoredKeys::LOGIN_TYPE_KEY, "GUEST");
    EXPECT_EQ(player.LoginType(), "GUEST");
    player.data[std::string(StoredKeys::LOGIN_TYPE_KEY)].Value = "FACEBOOK";
    EXPECT_EQ(player.LoginType(), "FACEBOOK");

    // The e-mail password lives in the protected store only; tokens too.
    player.SetLoginPassword("secret1");
    player.SetFacebookToken("tok");
    EXPECT_FALSE(local.HasKey(StoredKeys::PASSWORD_KEY));
    EXPECT_FALSE(local.HasKey(StoredKeys::FACEBOOK_TOKEN_KEY));
    EXPECT_EQ(player.LoginPassword(), "secret1");
    EXPECT_EQ(player.FacebookToken(), "tok");
}

TEST_F(PlayerDataFixture, AvatarListsAreMadeOrGrownFromTheCatalogue) {
    const auto& fresh = player.AvatarsList(6);
    ASSERT_EQ(fresh.size(), 6u);
    EXPECT_FALSE(fresh[3].isLocked);
    EXPECT_TRUE(fresh[4].isLocked);
    EXPECT_TRUE(local.HasKey(StoredKeys::AVATARS_KEY)) << "a made list is written back";

    // A catalogue grown by two: the stored ten become twelve, the two new ones locked at 15.
    std::vector<UserAvatar> ten(10);
    for (int i = 0; i < 10; ++i) {
        ten[static_cast<std::size_t>(i)].id = i;
        ten[static_cast<std::size_t>(i)].isRevealed = true;
        ten[static_cast<std::size_t>(i)].isLocked = false;
    }
    player.SetAvatarsList(ten);
    const auto& grown = player.AvatarsList(12);
    ASSERT_EQ(grown.size(), 12u);
    EXPECT_FALSE(grown[9].isLocked);
    EXPECT_TRUE(grown[10].isLocked);
    EXPECT_EQ(grown[11].price, 15);
    EXPECT_EQ(player.AvatarFramesList(3).front().price, 10);
}

TEST_F(PlayerDataFixture, SkinListsTakeTheOwnedPiecesAndTheRestFromTheCatalogue) {
    std::vector<Dice> dice(3);
    for (int i = 0; i < 3; ++i) {
        dice[static_cast<std::size_t>(i)].id = i;
        dice[static_cast<std::size_t>(i)].mName = "D" + std::to_string(i);
    }
    // Stored: dice 1 with 7 pieces, and a dice 9 the catalogue no longer has.
    local.SetString(StoredKeys::DICES_KEY, R"([{"id": 1, "mPiecesCount": 7}, {"id": 9, "mPiecesCount": 2}])");
    const auto& list = player.DicesList(dice);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].id, 1);
    EXPECT_EQ(list[0].mPiecesCount, 7);
    EXPECT_EQ(list[0].mName, "D1") << "the name comes from the catalogue";
    EXPECT_EQ(list[1].id, 0);
    EXPECT_EQ(list[2].id, 2);

    std::vector<Pawn> pawns(2);
    pawns[0].mName = "Classic";
    pawns[0].mPieces = 4;
    pawns[1].id = 1;
    pawns[1].mName = "Royal";
    local.SetString(StoredKeys::PAWNS_KEY, R"([{"id": 0, "mName": "old", "mType": 0, "mPiecesCount": 0, "mPieces": 9, "mColor": 2}])");
    const auto& owned = player.PawnsList(pawns);
    ASSERT_EQ(owned.size(), 2u);
    EXPECT_EQ(owned[0].mName, "Classic");
    EXPECT_EQ(owned[0].mPieces, 4);
    EXPECT_EQ(owned[0].mPiecesCount, 4) << "the default pawn is always owned";
    EXPECT_EQ(owned[0].mColor, 2);
}

TEST_F(PlayerDataFixture, ChestsTakeTheLowestFreeSlotNoFifthAndARemovalDeletesItsClock) {
    auto chest = [](const std::string& id, int slot) {
        Chest c;
        c.mId = id;
        c.mSlot = slot;
        return c;
    };
    player.SetChestList({chest("a", 0), chest("b", 1), chest("d", 3)});
    player.mChestList.clear();
    player.chestsRead = false;  // as after a restart: the store's copy is read first
    player.AddToChests(chest("c", 0));
    ASSERT_EQ(player.ChestList().size(), 4u);
    EXPECT_EQ(player.ChestList().back().mId, "c");
    EXPECT_EQ(player.ChestList().back().mSlot, 2);
    player.AddToChests(chest("e", 0));
    EXPECT_EQ(player.ChestList().size(), 4u) << "a fifth chest was added";

    local.SetString("b", "638000000000000000");
    player.RemoveChest(chest("b", 1));
    EXPECT_EQ(player.ChestList().size(), 3u);
    EXPECT_FALSE(local.HasKey("b")) << "the removed chest's clock is still stored";
}

TEST_F(PlayerDataFixture, CoinsAndGemsRefreshTheWalletAndSpinsStartAnUpload) {
    int wallet = 0, uploads = 0;
    PlayerData::hooks().currencyChanged = [&] { ++wallet; };
    PlayerData::hooks().spinsChanged = [&] { ++uploads; };
    player.SetCoins(5);
    player.SetGems(6);
    player.SetPlayerLevel(2);
    EXPECT_EQ(wallet, 2);
    player.SetSpins(1);
    EXPECT_EQ(uploads, 1);
    player.InitialUserData(0);
    EXPECT_EQ(uploads, 2) << "the new account's spins start an upload too";
}

}  // namespace
}  // namespace ludo

namespace ludo {
namespace {

TEST(Presence, AFriendIsOnlineWhileItsTrueIsYoungerThanThreeMinutes) {
    const std::int64_t now = 1'800'000'000'000;
    struct Case {
        const char* value;
        std::int64_t age;
        bool online;
    };
    for (const Case& c : {Case{"TRUE", 0, true}, Case{"TRUE", 179'999, true}, Case{"TRUE", 180'000, false},
                          Case{"TRUE", 3'600'000, false}, Case{"FALSE", 0, false}, Case{"", 0, false}})
        EXPECT_EQ(PresenceFresh(c.value, now - c.age, now), c.online) << c.value << " " << c.age;
}

}  // namespace
}  // namespace ludo
