#include "game/economy/ChestOpening.h"
#include "game/economy/ChestTimers.h"

#include "tests/economy/Fixture.h"

namespace ludo {
namespace {

using testing::EconomyTest;

class ChestsTest : public EconomyTest {
protected:
    // A new chest of the kind in the next free slot.
    Chest Add(int kind) {
        auto chest = config().CreateChest(kind, store(), clock);
        EXPECT_TRUE(chest);
        clock.Advance(1);  // ids carry the creation time
        EXPECT_TRUE(player().AddToChests(*chest));
        return player().mChestList.back();
    }
    std::string Locked(const Chest& chest) { return LockedTimerText(RemainingTime(player(), chest, clock)); }
    // Everything the player owns that a chest can give, in one number per kind.
    struct Wealth {
        int coins, gems, dicePieces, pawnPieces;
        bool operator==(const Wealth&) const = default;
    };
    Wealth Count() {
        Wealth w{player().Coins(), player().Gems(), 0, 0};
        for (const Dice& d : player().DicesList(config().customDices)) w.dicePieces += d.mPiecesCount;
        for (const Pawn& p : player().PawnsList(config().customPawns)) w.pawnPieces += p.mPiecesCount;
        return w;
    }
    match::SeededRandom random{77};
};

TEST_F(ChestsTest, TheLevelUpChestWaitsLongerTheMoreChestsTheDeviceMade) {
    EXPECT_EQ(Locked(Add(0)), "00m 30s");
    EXPECT_EQ(Locked(Add(0)), "10m 00s");
    EXPECT_EQ(Locked(Add(0)), "30m 00s");
    EXPECT_EQ(Locked(Add(0)), "01h 30m");
    player().RemoveChest(player().ChestList()[0]);
    EXPECT_EQ(Locked(Add(0)), "03h 00m");
    player().RemoveChest(player().ChestList()[0]);
    EXPECT_EQ(Locked(Add(1)), "01h 00m") << "other kinds keep their template's time";
}

TEST_F(ChestsTest, AFifthChestIsNotAddedAndAFreedSlotIsReused) {
    Chest a = Add(1), b = Add(1), c = Add(1), d = Add(1);
    EXPECT_EQ(d.mSlot, 3);
    EXPECT_FALSE(player().AddToChests(*config().CreateChest(2, store(), clock)));
    EXPECT_EQ(player().ChestList().size(), 4u);
    player().RemoveChest(c);
    EXPECT_EQ(Add(2).mSlot, 2);
    (void)a, (void)b;
}

TEST_F(ChestsTest, AChestWaitsUnlocksAfterItsTimeAndOpensOnce) {
    Chest chest = Add(1);  // 1 h
    clock.Advance(3 * 3600 * kSecond);
    EXPECT_EQ(Locked(chest), "01h 00m") << "a locked chest always shows its whole wait";
    ASSERT_TRUE(StartUnlock(player(), chest, clock));
    EXPECT_FALSE(StartUnlock(player(), chest, clock)) << "started twice";
    clock.Advance(59 * 60 * kSecond);
    EXPECT_EQ(RunningTimerText(RemainingTime(player(), chest, clock)), "00h 01m  00s");
    EXPECT_FALSE(MarkReadyWhenDone(player(), chest, clock));
    clock.Advance(60 * kSecond);
    ASSERT_TRUE(MarkReadyWhenDone(player(), chest, clock));
    EXPECT_EQ(player().ChestList()[0].mState, kChestReady);

    const Wealth before = Count();
    auto opening = OpenChestNow(player(), wallet(), config(), chest, random);
    ASSERT_TRUE(opening);
    EXPECT_TRUE(player().ChestList().empty());
    EXPECT_FALSE(player().HasLocal(chest.mId)) << "its start time leaves with it";
    EXPECT_FALSE(OpenChestNow(player(), wallet(), config(), chest, random)) << "opened twice";
    // Every card is granted: pieces at once, coins and gems when their flights land.
    Wealth expected = before;
    for (const CardReward& card : opening->cards) {
        if (card.kind == RewardCardKind::Dice) expected.dicePieces += card.pieces;
        if (card.kind == RewardCardKind::Pawn) expected.pawnPieces += card.pieces;
        if (card.kind == RewardCardKind::Coins) expected.coins += card.amount;
        if (card.kind == RewardCardKind::Gems) expected.gems += card.amount;
    }
    for (const CardReward& card : opening->cards)
        if (!card.owedId.empty()) wallet().Collect(card.kind == RewardCardKind::Gems ? Currency::Gems : Currency::Coins, card.amount);
    EXPECT_EQ(Count(), expected);
    EXPECT_TRUE(wallet().Owed().empty());
}

TEST_F(ChestsTest, KilledMidOpeningTheChestIsEitherClosedOrWhollyGranted) {
    Chest chest = Add(2);
    player().SetGems(100);
    ASSERT_EQ(OpenByGems(player(), wallet(), chest), GemOpen::Opened);
    const Wealth before = Count();

    // Killed before the opening: the chest waits, ready, in its slot.
    Restart();
    ASSERT_EQ(player().ChestList().size(), 1u);
    EXPECT_EQ(player().ChestList()[0].mState, kChestReady);
    EXPECT_EQ(Count(), before);

    // Killed during the cards' animation, after the first coin card landed.
    auto opening = OpenChestNow(player(), wallet(), config(), chest, random);
    ASSERT_TRUE(opening);
    EXPECT_FALSE(store().Unsaved()) << "the opening is saved as a whole";
    Wealth expected = before;
    bool landedOne = false;
    for (const CardReward& card : opening->cards) {
        expected.dicePieces += card.kind == RewardCardKind::Dice ? card.pieces : 0;
        expected.pawnPieces += card.kind == RewardCardKind::Pawn ? card.pieces : 0;
        expected.coins += card.kind == RewardCardKind::Coins ? card.amount : 0;
        expected.gems += card.kind == RewardCardKind::Gems ? card.amount : 0;
        if (card.kind == RewardCardKind::Coins && !landedOne) {
            wallet().Collect(Currency::Coins, card.amount);
            landedOne = true;
        }
    }
    ASSERT_TRUE(landedOne);
    Restart();
    EXPECT_TRUE(player().ChestList().empty());
    wallet().SettleAll();  // what the wallet display does when it starts
    EXPECT_EQ(Count(), expected);
    Restart();
    wallet().SettleAll();
    EXPECT_EQ(Count(), expected) << "nothing is paid twice";
}

TEST_F(ChestsTest, OpeningForGemsCostsItsPriceAndAShortfallChangesNothing) {
    Chest chest = Add(1);
    player().SetGems(chest.UnLockGems - 1);
    EXPECT_EQ(OpenByGems(player(), wallet(), chest), GemOpen::NotEnoughGems);
    EXPECT_EQ(player().Gems(), chest.UnLockGems - 1);
    EXPECT_EQ(player().ChestList()[0].mState, kChestLocked);
    player().SetGems(chest.UnLockGems + 5);
    EXPECT_EQ(OpenByGems(player(), wallet(), chest), GemOpen::Opened);
    EXPECT_EQ(player().Gems(), 5);
    EXPECT_EQ(OpenByGems(player(), wallet(), chest), GemOpen::Opened) << "a ready chest costs nothing more";
    EXPECT_EQ(player().Gems(), 5);
}

TEST_F(ChestsTest, OnlyOneChestUnlocksUnlessAParallelUnlockStartsASecond) {
    Chest a = Add(1), b = Add(1), c = Add(1);
    ASSERT_TRUE(StartUnlock(player(), a, clock));
    EXPECT_FALSE(StartUnlock(player(), b, clock));
    EXPECT_TRUE(StartUnlock(player(), b, clock, /*parallel=*/true));
    EXPECT_FALSE(StartUnlock(player(), c, clock, true)) << "two unlock already";
    EXPECT_EQ(CountUnlocking(player().ChestList()), 2);
}

TEST_F(ChestsTest, SkippingTimeShortensByAnHourAndAHalfOrMakesReady) {
    struct Case {
        int waitedMinutes;  // of a 3 h wait
        bool ready;
        const char* left;
    };
    for (Case c : {Case{15, false, "01h 15m"}, {45, true, ""}, {29, false, "01h 01m"}}) {
        Chest chest = Add(2);
        ASSERT_EQ(ChestWaitSeconds(chest), 3 * 3600);
        ASSERT_TRUE(StartUnlock(player(), chest, clock));
        clock.Advance(c.waitedMinutes * 60 * kSecond);
        EXPECT_EQ(SkipTime(player(), chest, clock), c.ready) << c.waitedMinutes;
        if (!c.ready) {
            EXPECT_EQ(Locked(chest), c.left) << c.waitedMinutes;
        }
        player().RemoveChest(chest);
    }
    // 11 h 10 min left is not skipped wholly by one ad.
    ChestRemaining left{11 * 3600 + 600, 11, 10, 0};
    EXPECT_FALSE(SkipMakesReady(left));
    EXPECT_EQ(SkipTimeLabel(left), "Skip 1.5 hours");
    EXPECT_EQ(SkipTimeLabel({2 * 3600 + 15 * 60, 2, 15, 0}), "Skip Remaining Time");
}

TEST_F(ChestsTest, ADeviceClockSetBackNeverMakesAWaitLongerThanItsWhole) {
    Chest chest = Add(1);
    ASSERT_TRUE(StartUnlock(player(), chest, clock));
    clock.Advance(-5 * 3600 * kSecond);
    EXPECT_EQ(RemainingTime(player(), chest, clock).totalSeconds, 3600);
    clock.Advance(5 * 3600 * kSecond + 1800 * kSecond);
    EXPECT_EQ(RemainingTime(player(), chest, clock).totalSeconds, 1800);
}

TEST_F(ChestsTest, CardSetsFollowTheKind) {
    EXPECT_EQ(CardSet(0, 7, random), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    for (int i = 0; i < 50; ++i) {
        auto set = CardSet(1, 7, random);
        ASSERT_EQ(set.size(), 7u);
        EXPECT_EQ(std::vector<int>(set.begin(), set.begin() + 6), (std::vector<int>{0, 1, 2, 3, 4, 5}));
        EXPECT_TRUE(set[6] == 2 || set[6] == 3);
        EXPECT_EQ(CardSet(8, 7, random).size(), 8u);
    }
}

TEST_F(ChestsTest, AChestOfEightPiecesGivesFourDicePiecesAndThreeToSevenPawnPieces) {
    std::set<int> pawnPieces;
    for (int i = 0; i < 40; ++i) {
        Chest chest = Add(1);
        chest.mPieces = 8;
        player().UpdateChests(chest);
        auto opening = OpenChestNow(player(), wallet(), config(), chest, random);
        ASSERT_TRUE(opening);
        for (const CardReward& card : opening->cards) {
            if (card.kind == RewardCardKind::Dice) {
                EXPECT_EQ(card.pieces, 4);
            }
            if (card.kind == RewardCardKind::Pawn) pawnPieces.insert(card.pieces);
            if (card.kind == RewardCardKind::Dice) {
                const auto tier = ToInt(config().customDices[static_cast<std::size_t>(card.skinId)].mType);
                EXPECT_TRUE(tier == 2 || tier == 3) << "kind 1 draws Silver and Gold dice";
            }
        }
    }
    EXPECT_EQ(*pawnPieces.begin(), 3);
    EXPECT_EQ(*pawnPieces.rbegin(), 7);
}

TEST_F(ChestsTest, TheFreeCardIsRedeemedOnce) {
    Chest chest = Add(0);
    auto opening = OpenChestNow(player(), wallet(), config(), chest, random);
    ASSERT_TRUE(opening);
    ASSERT_EQ(opening->cards.back().kind, RewardCardKind::Free);
    auto card = RedeemFreeCard(player(), wallet(), config(), *opening, random);
    ASSERT_TRUE(card);
    EXPECT_NE(card->kind, RewardCardKind::Free);
    EXPECT_GE(card->templateIndex, 1);
    EXPECT_LE(card->templateIndex, 4);
    EXPECT_FALSE(RedeemFreeCard(player(), wallet(), config(), *opening, random));
}

}  // namespace
}  // namespace ludo
