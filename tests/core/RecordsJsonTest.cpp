#include <gtest/gtest.h>

#include "game/account/Avatars.h"
#include "game/account/Chest.h"
#include "game/account/InAppItem.h"
#include "game/account/Gift.h"
#include "game/account/Opponent.h"
#include "game/account/PlayerData.h"
#include "game/account/Skins.h"
#include "game/account/UserData.h"

namespace ludo {
namespace {

TEST(RecordsJsonTest, DiceWritesStoredFieldsThenDerivedOnes) {
    Dice dice;
    dice.id = 3;
    dice.mName = "not stored";
    dice.mPiecesCount = 7;
    // The name is left out for dice, although pawns write theirs. IsRevealed is worked out: 7
    // pieces at the default 6 per copy make one copy, which is enough.
    EXPECT_EQ(WriteDiceList({dice}), R"([{"id":3,"mPiecesCount":7,"IsRevealed":true}])");
}

TEST(RecordsJsonTest, PawnWritesDerivedValuesAgainstTheEquippedPawn) {
    Pawn pawn;
    pawn.id = 2;
    pawn.mName = "Crown";
    pawn.mType = PawnType::Gold;
    pawn.mPiecesCount = 9;
    pawn.mPieces = 4;
    pawn.mColor = 1;
    // The second argument is the id of the equipped pawn; it equals this pawn's id, so InUse is
    // true. mCount is 9 / 4 = 2, with the spare piece ignored.
    EXPECT_EQ(WritePawnList({pawn}, 2),
              R"([{"id":2,"mName":"Crown","mType":3,"mPiecesCount":9,"mPieces":4,"mColor":1,)"
              R"("mCount":2,"IsRevealed":true,"isLocked":false,"InUse":true,"mPiecesPrice":45}])");
    // The same pawn measured against id 0 is not in use, so the flag depends on the argument and
    // not on the record.
    EXPECT_EQ(ToJson(pawn, 0)["InUse"], false);
}

TEST(RecordsJsonTest, StoredListsReadBackAndIgnoreDerivedMembers) {
    auto dices = ReadDiceList(R"([{"id":4,"mPiecesCount":13,"IsRevealed":false}])");
    ASSERT_TRUE(dices.ok()) << dices.status().ToString();
    ASSERT_EQ(dices->size(), 1u);
    EXPECT_EQ((*dices)[0].id, 4);
    EXPECT_EQ((*dices)[0].mPiecesCount, 13);
    EXPECT_EQ((*dices)[0].mPieces, 6) << "not stored: keeps the record default";

    auto pawns = ReadPawnList(
        R"([{"id":1,"mName":"Marble","mType":1,"mPiecesCount":2,"mPieces":4,"mColor":3,)"
        R"("mCount":99,"IsRevealed":true,"isLocked":false,"InUse":true,"mPiecesPrice":1}])");
    ASSERT_TRUE(pawns.ok()) << pawns.status().ToString();
    EXPECT_EQ((*pawns)[0].mCount(), 0) << "derived from the pieces, not read";
    EXPECT_EQ((*pawns)[0].mColor, 3);
}

TEST(RecordsJsonTest, ChestRoundTripsInMemberOrder) {
    Chest chest;
    chest.mId = "CH-1-638000000000000000";
    chest.mSlot = 2;
    chest.mName = "Silver Chest";
    chest.mType = 1;
    chest.mState = 1;
    chest.mCoins = 5000;
    chest.mGmes = 25;
    chest.mPieces = 10;
    chest.TimerMaxHours = 1;
    chest.mIcon = Picture::Named("chests/silver");
    const std::string text = WriteChestList({chest});
    EXPECT_EQ(text,
              R"([{"mId":"CH-1-638000000000000000","mSlot":2,"mName":"Silver Chest","mType":1,)"
              R"("mState":1,"mCoins":5000,"mGmes":25,"mPieces":10,"TimerMaxHours":1,)"
              R"("TimerMaxMinutes":0,"TimerMaxSeconds":30,"UnLockGems":20,"BuyGems":100}])");
    auto back = ReadChestList(text);
    ASSERT_TRUE(back.ok()) << back.status().ToString();
    EXPECT_EQ(WriteChestList(*back), text);
    EXPECT_TRUE((*back)[0].mIcon.name.empty()) << "pictures are not stored";
}

TEST(RecordsJsonTest, AvatarAndFrameDefaultsDiffer) {
    EXPECT_EQ(UserAvatar{}.price, 15);
    EXPECT_EQ(UserAvatarFrame{}.price, 10);
    EXPECT_TRUE(UserAvatar{}.isLocked);
    EXPECT_EQ(WriteAvatarList({UserAvatar{1, true, false, 15}}, 1),
              R"([{"id":1,"isRevealed":true,"isLocked":false,"price":15,"InUse":true}])");
    auto frames = ReadFrameList(R"([{"id":5}])");
    ASSERT_TRUE(frames.ok()) << frames.status().ToString();
    EXPECT_EQ((*frames)[0].price, 10);
    EXPECT_TRUE((*frames)[0].isLocked);
}

TEST(RecordsJsonTest, MalformedStoredTextIsAnErrorNamingTheEntry) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {R"([{"id":1},{"id":2,"mPiecesCount":"7"}])", "[1]: mPiecesCount must be an integer"},
        {R"([{"mPiecesCount":1}])", "[0]: id is missing"},
        {R"({"id":1})", "expected a JSON array"},
        {R"([3])", "[0]: expected an object"},
        {R"([{"id":99999999999}])", "[0]: id is out of range"},
    };
    for (const Case& c : cases) {
        const auto read = ReadDiceList(c.text);
        ASSERT_FALSE(read.ok()) << c.text;
        EXPECT_EQ(read.status(), engine::Status::InvalidArgument(c.error)) << c.text;
    }
    const auto unparsable = ReadChestList("[{");
    ASSERT_FALSE(unparsable.ok());
    EXPECT_EQ(unparsable.status().code(), engine::StatusCode::kInvalidArgument);
    EXPECT_TRUE(unparsable.status().message().starts_with("not valid JSON: ")) << unparsable.status().ToString();
}

// Copies are whole divisions: 5 / 6 gives 0, 6 / 6 gives 1, and 13 / 6 gives 2. One copy reveals a
// skin, and locked is the opposite of revealed. Zero pieces per copy must give no copies instead
// of dividing by zero.
TEST(RecordsJsonTest, DerivedSkinValues) {
    struct Case {
        int pieces, perCopy;
        int copies;
        bool revealed;
    };
    for (const Case& c : {Case{0, 6, 0, false}, Case{5, 6, 0, false}, Case{6, 6, 1, true},
                          Case{13, 6, 2, true}, Case{3, 0, 0, false}}) {
        Dice dice;
        dice.mPiecesCount = c.pieces;
        dice.mPieces = c.perCopy;
        EXPECT_EQ(dice.mCount(), c.copies) << c.pieces << "/" << c.perCopy;
        EXPECT_EQ(dice.IsRevealed(), c.revealed) << c.pieces << "/" << c.perCopy;
        EXPECT_EQ(dice.isLocked(), !c.revealed) << c.pieces << "/" << c.perCopy;
    }
    Dice gold;
    gold.mType = DiceType::Gold;
    // Dice and pawns have separate price scales: gold costs 65 here but 45 for a pawn.
    EXPECT_EQ(gold.mPiecesPrice(), 65);
    Pawn rhodium;
    rhodium.mType = PawnType::Rhodium;
    EXPECT_EQ(rhodium.mPiecesPrice(), 65);
    EXPECT_EQ(rhodium.getSprite(0), nullptr) << "a skin without colour pictures";
}

// Only the end of the id counts, in upper or lower case: "iOS" and "IOS" match, while "ios_pack"
// does not. The empty id is shorter than the ending and must simply give false.
TEST(RecordsJsonTest, AppleProductsEndInIos) {
    struct Case {
        const char* id;
        bool apple;
    };
    for (const Case& c :
         {Case{"ludo_gems_pack_1iOS", true}, Case{"ludo_remove_ads_IOS", true}, Case{"ios", true},
          Case{"ludo_gems_pack_1", false}, Case{"ios_pack", false}, Case{"", false}}) {
        InAppItem item;
        item.mId = c.id;
        EXPECT_EQ(item.IsAppleProduct(), c.apple) << c.id;
    }
}

TEST(RecordsJsonTest, OpponentJsonHoldsOnlyItsId) {
    Opponent bot{"_BOT_7", Picture::Named("avatars/bot_01"), {}, {}};
    bot.data["PLAYER_NAME"].Value = "Bot";
    EXPECT_TRUE(bot.isBot());
    EXPECT_FALSE((Opponent{"player-1", {}, {}, {}}.isBot()));
    // The picture and the user data set above are left out, so an opponent read from this JSON
    // could be known by its id only.
    EXPECT_EQ(ToJson(bot).dump(), R"({"mId":"_BOT_7"})");
}

TEST(RecordsJsonTest, GiftWritesItsSixTextsInOrderAndReadsThemBack) {
    Gift gift{"A1", "B2", "Ann", "A gift", "For you", "SEND_GIFT"};
    EXPECT_EQ(ToJson(gift).dump(),
              R"({"SenderId":"A1","mTargetId":"B2","mSenderName":"Ann","mTitle":"A gift","mMessage":"For you","mMessageCode":"SEND_GIFT"})");
    auto back = ReadGift(ToJson(gift).dump());
    ASSERT_TRUE(back.ok()) << back.status().ToString();
    EXPECT_EQ(back->mSenderName, "Ann");
    EXPECT_EQ(back->mMessageCode, "SEND_GIFT");
    auto partial = ReadGift(R"({"SenderId":"A1"})");
    ASSERT_TRUE(partial.ok());
    EXPECT_EQ(partial->mTitle, "") << "a missing text is empty";
    EXPECT_FALSE(ReadGift("[1]").ok());
    EXPECT_FALSE(ReadGift(R"({"SenderId": 7})").ok());
    EXPECT_FALSE(ReadGift("not json").ok());
}

TEST(RecordsJsonTest, PlayerDataReadsDefaultsAndIgnoresUnparsableNumbers) {
    PlayerData fresh;
    EXPECT_TRUE(fresh.empty());
    EXPECT_EQ(fresh.Coins(), 10000);
    EXPECT_EQ(fresh.Gems(), 10);
    EXPECT_EQ(fresh.PlayerLevel(), 1);
    EXPECT_EQ(fresh.PlayerXp(), 1);
    EXPECT_EQ(fresh.AvatarIndex(), 0);
    EXPECT_EQ(fresh.AvatarUrl(), "");

    PlayerData player;
    player.SetCoins(250);
    // The text begins with digits, but the whole of it has to be a number. Gems therefore reads as
    // the default 10 and not as 12.
    player.UpdateOrAddUserData(StoredKeys::GEMS_KEY, "12abc");
    player.SetPlayerName("Al");
    // Numbers are held as text under their key, so the raw value is "250" while Coins() converts
    // it.
    EXPECT_EQ(player.GetKeyValue("COINS"), "250");
    EXPECT_EQ(player.Coins(), 250);
    EXPECT_EQ(player.Gems(), 10) << "text that is not a number reads as the default";
    EXPECT_EQ(player.PlayerName(), "") << "names of 2 characters or fewer are not shown";
    player.SetPlayerName("Alice");
    EXPECT_EQ(player.PlayerName(), "Alice");
}

TEST(RecordsJsonTest, UserDataJsonIsKeyToValueText) {
    UserData data;
    data["COINS"].Value = "10";
    data["PLAYER_NAME"].Value = "Alice";
    const Json j = UserDataToJson(data);
    EXPECT_EQ(j.dump(), R"({"COINS":"10","PLAYER_NAME":"Alice"})");
    auto back = UserDataFromJson(j);
    ASSERT_TRUE(back.ok()) << back.status().ToString();
    EXPECT_EQ((*back)["PLAYER_NAME"].Value, "Alice");

    EXPECT_EQ(UserDataFromJson(Json::parse(R"({"COINS":10})")).status(),
              engine::Status::InvalidArgument("user data COINS must be a text"));
}

}  // namespace
}  // namespace ludo
