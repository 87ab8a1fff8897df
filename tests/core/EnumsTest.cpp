/*
 * Pins the enum numbers at compile time and the text forms of game mode and game type at run time.
 * The static_asserts stop the build when a value moves, while the tests convert names to values
 * and back.
 */
#include <gtest/gtest.h>

#include "game/core/state/Enums.h"

namespace ludo {
namespace {

// Stored data and peers carry these numbers; a renumbering must fail here.
static_assert(ToInt(GameMode::Master) == 2);
static_assert(ToInt(GameType::Challange) == 3);
static_assert(ToInt(PlayerCount::TwoPlayers) == 2 && ToInt(PlayerCount::FourPlayers) == 4);
static_assert(ToInt(OpponentType::Computer) == 1);
static_assert(ToInt(DiceType::Rhodium) == 7 && ToInt(PawnType::Rhodium) == 7);
static_assert(ToInt(ItemType::REMOVE_ADS) == 3);
static_assert(ToInt(ColorNames::yellow) == 0 && ToInt(ColorNames::red) == 2 &&
              ToInt(ColorNames::green) == 3);
static_assert(ToInt(InboxEvent::AcceptFriendRequest) == 101 &&
              ToInt(InboxEvent::AcceptGiftRequest) == 103);
static_assert(ToInt(AdLocation::GamePropertiesWindow) == 7);

TEST(EnumsTest, GameModeNamesRoundTrip) {
    // Going there and back catches a name missing from either direction, but the list must be
    // extended by hand for a new mode.
    for (GameMode mode : {GameMode::Classic, GameMode::Quick, GameMode::Master}) {
        EXPECT_EQ(GameModeFromString(ToString(mode)), mode);
    }
    EXPECT_EQ(ToString(GameMode::Quick), "Quick");
}

TEST(EnumsTest, GameTypeNamesRoundTrip) {
    for (GameType type :
         {GameType::TwoPlayer, GameType::FourPlayer, GameType::Private, GameType::Challange}) {
        EXPECT_EQ(GameTypeFromString(ToString(type)), type);
    }
    // The name keeps the enum's own spelling; the usual "Challenge" is rejected below.
    EXPECT_EQ(ToString(GameType::Challange), "Challange");
}

TEST(EnumsTest, UnknownTextAndValuesHaveNoName) {
    // Matching is exact: case, a trailing space or an added letter makes the text unknown.
    for (std::string_view text : {"", "classic", "Challenge", "Classic ", "TwoPlayers"}) {
        EXPECT_FALSE(GameModeFromString(text).has_value()) << text;
        EXPECT_FALSE(GameTypeFromString(text).has_value()) << text;
    }
    // Numbers just outside the enum must give an empty name.
    EXPECT_EQ(ToString(static_cast<GameMode>(3)), "");
    EXPECT_EQ(ToString(static_cast<GameMode>(-1)), "");
    EXPECT_EQ(ToString(static_cast<GameType>(4)), "");
}

}  // namespace
}  // namespace ludo
