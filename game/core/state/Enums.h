#pragma once

// The enumerations every subsystem shares. Values are part of stored data and of the room protocol:
// never renumber a member.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace ludo {

// Rule set of a match. The names travel as text in room properties.
enum class GameMode : int { Classic = 0, Quick = 1, Master = 2 };

// Kind of match: random 2-seat, random 4-seat, private room by code, friend challenge.
// The names travel as text in room properties ("Challange" is spelled as peers expect it).
enum class GameType : int { TwoPlayer = 0, FourPlayer = 1, Private = 2, Challange = 3 };

// Seats of an offline match.
enum class PlayerCount : int { TwoPlayers = 2, ThreePlayers = 3, FourPlayers = 4 };

// Choice of the offline setup screen.
enum class OpponentType : int { LocalPlayer = 0, Computer = 1 };

// Tier of a dice skin.
enum class DiceType : int {
    Classic = 0,
    Palladium = 1,
    Silver = 2,
    Gold = 3,
    Ruthenium = 4,
    Iridium = 5,
    Platinum = 6,
    Rhodium = 7,
};

// Tier of a pawn skin; the same tiers as dice.
enum class PawnType : int {
    Classic = 0,
    Palladium = 1,
    Silver = 2,
    Gold = 3,
    Ruthenium = 4,
    Iridium = 5,
    Platinum = 6,
    Rhodium = 7,
};

inline constexpr int kSkinTierCount = 8;

// What a store product grants.
enum class ItemType : int { COINS = 0, GEMS = 1, CHESTS = 2, REMOVE_ADS = 3 };

// Colour of a seat and its pawns.
enum class ColorNames : int { yellow = 0, blue = 1, red = 2, green = 3 };

inline constexpr int kColorCount = 4;

// Action of an inbox message.
enum class InboxEvent : int {
    AcceptFriendRequest = 101,
    AcceptGift = 102,
    AcceptGiftRequest = 103
};

// Place where an ad is requested.
enum class AdLocation : int {
    GameStart = 0,
    GameOver = 1,
    LevelComplete = 2,
    Pause = 3,
    FacebookFriends = 4,
    GameFinishWindow = 5,
    StoreWindow = 6,
    GamePropertiesWindow = 7,
};

template <typename E>
constexpr int ToInt(E value) {
    return static_cast<int>(value);
}

inline constexpr std::array<std::string_view, 3> kGameModeNames = {"Classic", "Quick", "Master"};
inline constexpr std::array<std::string_view, 4> kGameTypeNames = {"TwoPlayer", "FourPlayer",
                                                                   "Private", "Challange"};

namespace detail {
template <std::size_t N>
constexpr std::string_view NameAt(const std::array<std::string_view, N>& names, int i) {
    return i >= 0 && i < static_cast<int>(N) ? names[static_cast<std::size_t>(i)]
                                             : std::string_view{};
}
template <typename E, std::size_t N>
constexpr std::optional<E> FromName(const std::array<std::string_view, N>& names,
                                    std::string_view text) {
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == text) return static_cast<E>(i);
    }
    return std::nullopt;
}
}  // namespace detail

// The member's name ("Classic"); empty text for a value outside the enumeration.
constexpr std::string_view ToString(GameMode mode) {
    return detail::NameAt(kGameModeNames, ToInt(mode));
}
constexpr std::string_view ToString(GameType type) {
    return detail::NameAt(kGameTypeNames, ToInt(type));
}

// Exact, case-sensitive match of a member's name; nothing for any other text.
constexpr std::optional<GameMode> GameModeFromString(std::string_view text) {
    return detail::FromName<GameMode>(kGameModeNames, text);
}
constexpr std::optional<GameType> GameTypeFromString(std::string_view text) {
    return detail::FromName<GameType>(kGameTypeNames, text);
}

}  // namespace ludo
