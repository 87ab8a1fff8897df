// A skin equipped on the equipment screen is the local seat's in the next match.
#include "game/core/config/Config.h"
#include "game/core/config/StaticDataController.h"
#include "game/economy/Collections.h"
#include "game/match/screen/MatchArt.h"
#include "tests/match_screen/MatchFixture.h"

namespace ludo {
namespace {

using EquippedSkin = testing::MatchFixture;

TEST_F(EquippedSkin, TheEquippedDiceAndPawnAreTheLocalSeatsInTheNextMatch) {
    PlayerData& player = GameManager::Instance().PlayerData;
    const Config& config = *StaticDataController::Instance()->mConfig;
    for (Dice& d : player.DicesList(config.customDices))
        if (d.id == 5) d.mPiecesCount = d.mPieces;
    player.UpdateDice();
    for (Pawn& p : player.PawnsList(config.customPawns))
        if (p.id == 2) p.mPiecesCount = p.mPieces;
    player.UpdatePawn();
    ASSERT_TRUE(Equip(player, config, SkinKind::Dice, 5));
    ASSERT_TRUE(Equip(player, config, SkinKind::Pawn, 2));

    StartMatch(GameMode::Classic, 2, 9);
    PlayerController* me = seat(0);
    EXPECT_EQ(me->mDiceId, 5);
    EXPECT_EQ(me->mPawnId, 2);
    const Dice* dice = nullptr;
    for (const Dice& d : config.customDices)
        if (d.id == 5) dice = &d;
    ASSERT_TRUE(dice);
    ASSERT_FALSE(me->mDice->mSides.empty());
    EXPECT_EQ(me->mDice->mSides.front().mValueSprite.name, dice->mSides.front().mValueSprite.name);
    const Picture* pawn = config.customPawns[2].getSprite(match_art::ColorNamesIndex(me->mColor));
    ASSERT_TRUE(pawn);
    EXPECT_EQ(me->mPawns[0]->pawnSprite->sprite, match_art::PictureFile(*pawn));
}

}  // namespace
}  // namespace ludo
