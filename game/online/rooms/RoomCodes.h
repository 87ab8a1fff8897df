#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The event codes of the devices of one match, and the fields of their text contents.
namespace ludo {

enum class EnumGame : std::uint8_t { DiceRoll = 50, PawnMove = 51, PawnRemove = 52 };

enum class EnumRoom : std::uint8_t {
    BeginPrivateGame = 171,
    NextPlayerTurn = 172,
    StartWithBots = 173,
    StartGame = 174,
    SendChatMessage = 175,
    SendChatEmojiMessage = 176,
    AddFriend = 177,
    FinishedGame = 178,
    ReadyToPlay = 179,
    PlayAgain = 180,
    CanNotPlayAgain = 182,
};

// The settings key under which a device keeps the seat of its running room match.
inline constexpr const char* kRoomSeatKey = "ROOM_SEAT";

constexpr std::uint8_t Code(EnumGame c) { return static_cast<std::uint8_t>(c); }
constexpr std::uint8_t Code(EnumRoom c) { return static_cast<std::uint8_t>(c); }

// Fields joined by ';', no escaping: a receiver splits on every ';'.
inline std::vector<std::string> SplitFields(std::string_view text) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(';', start);
        fields.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return fields;
        start = at + 1;
    }
}

// A decimal integer with an optional leading '-', nothing else; false otherwise.
inline bool ParseField(std::string_view s, int& out) {
    if (s.empty() || s.size() > 10) return false;
    std::size_t i = s[0] == '-' ? 1 : 0;
    if (i == s.size()) return false;
    long long v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    out = static_cast<int>(s[0] == '-' ? -v : v);
    return true;
}

}  // namespace ludo
