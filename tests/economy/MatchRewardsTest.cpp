#include "game/match/results/MatchRewards.h"

#include "game/match/Board.h"
#include "game/match/HeadlessMatch.h"
#include "game/match/Random.h"
#include "tests/economy/Fixture.h"

namespace ludo {
namespace {

using testing::EconomyTest;

TEST(MatchRewards, WhatEachPlaceOfEachTypeIsWorth) {
    struct Case {
        GameType type;
        int place, coins, xp;
        bool win, two, four, chest, levelCheck;
    };
    // Prizes of a four-seat table at fee 500: first 2000, second 1000.
    for (Case c : {Case{GameType::TwoPlayer, 1, 2000, 20, true, true, false, true, true},
                   {GameType::TwoPlayer, 2, 1000, 0, false, false, false, false, true},
                   {GameType::FourPlayer, 1, 2000, 40, true, false, true, true, true},
                   {GameType::FourPlayer, 3, 0, 0, false, false, false, false, false},
                   {GameType::FourPlayer, 4, 0, 0, false, false, false, false, false},
                   {GameType::Challange, 1, 2000, 0, true, false, false, true, true},
                   {GameType::Private, 1, 0, 0, true, false, false, false, false},
                   {GameType::Private, 2, 0, 0, false, false, false, false, false}}) {
        const PlaceReward r = RewardForPlace(c.type, c.place, 2000, 1000);
        const std::string what = "type " + std::to_string(static_cast<int>(c.type)) + " place " + std::to_string(c.place);
        EXPECT_EQ(r.coins, c.coins) << what;
        EXPECT_EQ(r.xp, c.xp) << what;
        EXPECT_EQ(r.win, c.win) << what;
        EXPECT_EQ(r.twoPlayerWin, c.two) << what;
        EXPECT_EQ(r.fourPlayerWin, c.four) << what;
        EXPECT_EQ(r.chest, c.chest) << what;
        EXPECT_EQ(r.levelCheck, c.levelCheck) << what;
    }
    for (auto [region, kind] : {std::pair{0, 0}, {1, 0}, {2, 1}, {4, 1}, {5, 2}, {7, 2}, {8, 0}, {-1, 0}})
        EXPECT_EQ(ChestKindForRegion(region), kind) << region;
}

TEST(MatchRewards, ThePotIsWhatThePeoplePaid) {
    struct Case {
        GameType type;
        int payers, fee, first, second;
    };
    for (Case c : {Case{GameType::TwoPlayer, 2, 500, 1000, 0},   // two people: 2 fees to the winner
                   {GameType::TwoPlayer, 1, 500, 500, 0},        // against a computer: the one fee paid
                   {GameType::FourPlayer, 4, 500, 1500, 500},    // 4 fees: second takes one, first three
                   {GameType::FourPlayer, 3, 500, 1250, 250},
                   {GameType::FourPlayer, 3, 333, 833, 166},     // whole coins: first takes the odd one
                   {GameType::FourPlayer, 2, 2000, 4000, 0},
                   {GameType::FourPlayer, 1, 2000, 2000, 0},
                   {GameType::Challange, 2, 1000, 2000, 0},
                   {GameType::Private, 4, 500, 0, 0},
                   {GameType::FourPlayer, 0, 500, 0, 0},
                   {GameType::FourPlayer, 4, 0, 0, 0}}) {
        const MatchPrizes p = PrizesForPot(c.type, c.payers, c.fee);
        const std::string what = "payers " + std::to_string(c.payers) + " fee " + std::to_string(c.fee);
        EXPECT_EQ(p.first, c.first) << what;
        EXPECT_EQ(p.second, c.second) << what;
    }
}

// Whole matches between people and computers: every person pays the fee, every place is paid as
// its table says, and a place a computer takes stays with nobody. Fees and prizes balance exactly
// for every table, every mix of people and computers and every finishing order the rules give.
TEST(MatchRewards, FeesAndPrizesBalanceOverWholeMatches) {
    match::SeededRandom random(2026);
    for (int players : {2, 3, 4}) {
        const GameType type = players == 2 ? GameType::TwoPlayer : GameType::FourPlayer;
        for (int people = 1; people < (1 << players); ++people) {  // which seats are people
            for (int fee : {100, 333, 2500}) {
                for (int game = 0; game < 4; ++game) {
                    match::MatchSetup setup;
                    setup.players = players;
                    setup.mode = static_cast<match::Mode>(game % 3);
                    setup.checkInvariants = false;
                    const match::MatchRecord record = match::PlayHeadlessMatch(setup, random);
                    ASSERT_EQ(record.placed, players);
                    const int payers = __builtin_popcount(static_cast<unsigned>(people));
                    const MatchPrizes prizes = PrizesForPot(type, payers, fee);
                    long long fees = 0, paid = 0, nobody = 0;
                    for (int place = 1; place <= players; ++place) {
                        const int order = record.finishingOrder[static_cast<std::size_t>(place - 1)];
                        // The seats' numbers of a table of `players`, in play order: index k of them.
                        int k = 0;
                        const auto seats = match::SeatsForPlayers(players);
                        while (seats[static_cast<std::size_t>(k)] != order) ++k;
                        const int coins = RewardForPlace(type, place, prizes.first, prizes.second).coins;
                        EXPECT_GE(coins, 0);
                        if ((people >> k) & 1) paid += coins;
                        else nobody += coins;
                    }
                    fees = static_cast<long long>(payers) * fee;
                    EXPECT_EQ(fees, paid + nobody) << players << " seats, people " << people << ", fee " << fee;
                }
            }
        }
    }
}

class MatchRewardsTest : public EconomyTest {
protected:
    MatchOutcome Win(std::string id, int region = 3) {
        return {std::move(id), GameType::TwoPlayer, region, 1, 2000, 0};
    }
};

TEST_F(MatchRewardsTest, AWinIsGrantedInOneSaveAndPaidOnceAlsoAcrossKills) {
    player().SetCoins(9000);
    const int savesBefore = store().saves();
    const GrantedResult g = GrantMatchResult(player(), wallet(), &config(), clock, Win("room-1"));
    ASSERT_TRUE(g.granted);
    ASSERT_TRUE(g.chest);
    EXPECT_EQ(g.chest->mType, 1) << "bet card 3 wins a chest of kind 1";
    // One save for the chest count, one for the grant itself.
    EXPECT_LE(store().saves() - savesBefore, 2);
    EXPECT_FALSE(store().Unsaved());

    // Killed before the window paid: the grant is there, the prize owed.
    Restart();
    EXPECT_EQ(player().Coins(), 9000);
    EXPECT_EQ(player().TotalWins(), 1);
    EXPECT_EQ(player().TwoPlayerWins(), 1);
    EXPECT_EQ(player().PlayerXp(), 21);
    EXPECT_EQ(player().TotalEarnings(), 2000);
    ASSERT_EQ(player().ChestList().size(), 1u);
    EXPECT_TRUE(wallet().IsOwed(g.prizeId));
    // The same match ending again (rebuilt after the kill) grants nothing more.
    EXPECT_FALSE(GrantMatchResult(player(), wallet(), &config(), clock, Win("room-1")).granted);
    EXPECT_EQ(player().TotalWins(), 1);
    EXPECT_EQ(player().ChestList().size(), 1u);

    // The next wallet display pays what is owed; a second pay finds nothing.
    EXPECT_EQ(wallet().SettleAll(), 1);
    EXPECT_FALSE(wallet().Settle(g.prizeId));
    Restart();
    EXPECT_EQ(player().Coins(), 11000);
    EXPECT_FALSE(GrantMatchResult(player(), wallet(), &config(), clock, Win("room-1")).granted) << "paid ids stay known";
    EXPECT_EQ(player().Coins(), 11000);

    // Another match in the same room is another id.
    EXPECT_TRUE(GrantMatchResult(player(), wallet(), &config(), clock, Win("room-2")).granted);
    EXPECT_EQ(player().TotalWins(), 2);
}

TEST_F(MatchRewardsTest, FourChestsHeldGiveNoChestAndALossChangesOnlyWhatItShould) {
    for (int i = 0; i < 4; ++i) {
        auto chest = config().CreateChest(0, store(), clock);
        ASSERT_TRUE(chest);
        ASSERT_TRUE(player().AddToChests(*chest));
    }
    GrantedResult g = GrantMatchResult(player(), wallet(), &config(), clock, Win("full"));
    EXPECT_TRUE(g.granted);
    EXPECT_FALSE(g.chest);
    EXPECT_EQ(player().ChestList().size(), 4u);
    EXPECT_EQ(player().TotalWins(), 1);

    player().SetCoins(100);
    g = GrantMatchResult(player(), wallet(), &config(), clock, {"lost", GameType::TwoPlayer, 0, 2, 2000, 0});
    EXPECT_TRUE(g.granted);
    EXPECT_TRUE(wallet().Settle(g.prizeId)) << "a place worth nothing is still marked granted";
    EXPECT_EQ(player().Coins(), 100);
    EXPECT_EQ(player().TotalWins(), 1);
    EXPECT_EQ(player().PlayerXp(), 21);
    EXPECT_FALSE(GrantMatchResult(player(), wallet(), &config(), clock, {"", GameType::TwoPlayer, 0, 1, 2000, 0}).granted)
        << "a match without an id grants nothing";
}

}  // namespace
}  // namespace ludo
