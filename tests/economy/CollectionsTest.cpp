#include "game/economy/Collections.h"

#include "tests/economy/Fixture.h"

namespace ludo {
namespace {

using testing::EconomyTest;

class CollectionsTest : public EconomyTest {
protected:
    Dice& dice(int id) {
        for (Dice& d : player().DicesList(config().customDices))
            if (d.id == id) return d;
        throw std::runtime_error("no dice " + std::to_string(id));
    }
    Pawn& pawn(int id) {
        for (Pawn& p : player().PawnsList(config().customPawns))
            if (p.id == id) return p;
        throw std::runtime_error("no pawn " + std::to_string(id));
    }
    void SetPieces(SkinKind kind, int id, int pieces) {
        if (kind == SkinKind::Dice) {
            dice(id).mPiecesCount = pieces;
            player().UpdateDice();
        } else {
            pawn(id).mPiecesCount = pieces;
            player().UpdatePawn();
        }
    }
};

TEST_F(CollectionsTest, ExtraPiecesSellAtTheTiersPrice) {
    // Gold is tier 3 in both catalogues.
    ASSERT_EQ(ToInt(dice(3).mType), 3);
    ASSERT_EQ(ToInt(pawn(3).mType), 3);
    SetPieces(SkinKind::Dice, 3, dice(3).mPieces + 3);
    SetPieces(SkinKind::Pawn, 3, pawn(3).mPieces + 3);
    auto diceQuote = QuoteSale(player(), config(), SkinKind::Dice, 3);
    auto pawnQuote = QuoteSale(player(), config(), SkinKind::Pawn, 3);
    ASSERT_TRUE(diceQuote && pawnQuote);
    EXPECT_EQ(diceQuote->count, 3);
    EXPECT_EQ(diceQuote->amount, 195);
    EXPECT_EQ(pawnQuote->amount, 135);
}

TEST_F(CollectionsTest, OneCopyIsNotForSaleOneMorePieceIs) {
    const int pieces = dice(1).mPieces;
    SetPieces(SkinKind::Dice, 1, pieces);
    EXPECT_FALSE(dice(1).isLocked());
    EXPECT_EQ(dice(1).mCount(), 1);
    EXPECT_FALSE(QuoteSale(player(), config(), SkinKind::Dice, 1));
    EXPECT_EQ(Tradeable(player(), config(), SkinKind::Dice), std::vector<int>{});
    SetPieces(SkinKind::Dice, 1, pieces + 1);
    EXPECT_EQ(QuoteSale(player(), config(), SkinKind::Dice, 1)->count, 1);
    SetPieces(SkinKind::Dice, 2, dice(2).mPieces + 5);
    EXPECT_EQ(Tradeable(player(), config(), SkinKind::Dice), (std::vector<int>{2, 1})) << "most pieces first";
}

TEST_F(CollectionsTest, ASaleKilledBeforeItsCoinsLandedPaysOnceAfterTheRestart) {
    player().SetCoins(100);
    SetPieces(SkinKind::Dice, 3, dice(3).mPieces + 3);
    auto sale = SellExtraPieces(player(), wallet(), config(), SkinKind::Dice, 3, clock);
    ASSERT_TRUE(sale);
    EXPECT_FALSE(store().Unsaved());
    EXPECT_FALSE(SellExtraPieces(player(), wallet(), config(), SkinKind::Dice, 3, clock)) << "nothing left to sell";
    Restart();
    EXPECT_EQ(dice(3).mPiecesCount, dice(3).mPieces) << "one copy stays; the skin stays unlocked";
    EXPECT_EQ(player().Coins(), 100);
    EXPECT_EQ(wallet().SettleAll(), 1);
    EXPECT_EQ(player().Coins(), 295);
    Restart();
    EXPECT_EQ(wallet().SettleAll(), 0);
    EXPECT_EQ(player().Coins(), 295);
}

TEST_F(CollectionsTest, OnlyAnUnlockedSkinNotInUseCanBeEquipped) {
    EXPECT_FALSE(Equip(player(), config(), SkinKind::Dice, 0)) << "already in use";
    EXPECT_FALSE(Equip(player(), config(), SkinKind::Dice, 5)) << "locked";
    EXPECT_EQ(player().DiceIndex(), 0);
    SetPieces(SkinKind::Dice, 5, dice(5).mPieces);
    EXPECT_TRUE(Equip(player(), config(), SkinKind::Dice, 5));
    EXPECT_EQ(player().DiceIndex(), 5);
    SetPieces(SkinKind::Pawn, 2, pawn(2).mPieces * 2);
    EXPECT_TRUE(Equip(player(), config(), SkinKind::Pawn, 2));
    Restart();
    EXPECT_EQ(player().DiceIndex(), 5);
    EXPECT_EQ(player().PawnIndex(), 2);
    EXPECT_EQ(pawn(2).mCount(), 2);
}

TEST_F(CollectionsTest, TheTabShowsOwnedSkinsFirstWithTheOneInUseAtTheirHead) {
    SetPieces(SkinKind::Dice, 4, dice(4).mPieces);
    SetPieces(SkinKind::Dice, 6, dice(6).mPieces);
    ASSERT_TRUE(Equip(player(), config(), SkinKind::Dice, 6));
    EXPECT_EQ(TabOrder(player(), config(), SkinKind::Dice, false), (std::vector<int>{6, 0, 4, 1, 2, 3, 5, 7}));
    EXPECT_EQ(TabOrder(player(), config(), SkinKind::Dice, true), (std::vector<int>{0, 4, 6, 1, 2, 3, 5, 7}));
}

TEST_F(CollectionsTest, StoredListsAreCompletedFromTheCatalogue) {
    // A stored list from an older catalogue, with an id the catalogue no longer has.
    player().UpdateOrAddUserData("DICES", R"([{"id":1,"mPiecesCount":9,"IsRevealed":true},{"id":99,"mPiecesCount":3}])");
    player().UpdateOrAddUserData("PAWNS", R"([{"id":0,"mName":"x","mType":0,"mPiecesCount":0,"mPieces":4,"mColor":0}])");
    Restart();
    auto& dices = player().DicesList(config().customDices);
    EXPECT_EQ(dices.size(), config().customDices.size());
    EXPECT_EQ(dices[0].id, 1);
    EXPECT_EQ(dices[0].mPiecesCount, 9);
    EXPECT_EQ(dices[0].mName, config().customDices[1].mName);
    EXPECT_EQ(pawn(0).mPiecesCount, pawn(0).mPieces) << "the default pawn is always owned";
    EXPECT_EQ(pawn(0).mName, config().customPawns[0].mName);
}

}  // namespace
}  // namespace ludo
