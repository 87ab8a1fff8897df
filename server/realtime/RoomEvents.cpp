#include "server/realtime/RoomEvents.h"

#include <cstdint>
#include <string_view>

namespace ludo::server {

std::optional<EventLayout> LayoutOf(int code) {
    switch (code) {
        case 50: return EventLayout{ContentKind::Text, 1};   // DiceRoll: value;playerId
        case 51: return EventLayout{ContentKind::Text, 1};   // PawnMove: pawn;ownerId;steps
        case 52: return EventLayout{ContentKind::Text, -1};  // PawnRemove: seat;pawn
        case 171: return EventLayout{ContentKind::None, -1};  // BeginPrivateGame
        case 172: return EventLayout{ContentKind::Text, 0};   // NextPlayerTurn: playerId
        case 173: return EventLayout{ContentKind::None, -1};  // StartWithBots
        case 174: return EventLayout{ContentKind::None, -1};  // StartGame
        case 175: return EventLayout{ContentKind::Text, 1};   // SendChatMessage: phrase;senderId
        case 176: return EventLayout{ContentKind::Text, 1};   // SendChatEmojiMessage: index;senderId
        case 177: return EventLayout{ContentKind::Text, 0};   // AddFriend: senderId;name;addedId
        case 178: return EventLayout{ContentKind::Text, 0};   // FinishedGame: senderId
        case 179: return EventLayout{ContentKind::Int32, -1}; // ReadyToPlay: 0
        case 180: return EventLayout{ContentKind::Text, 1};   // PlayAgain: text;senderId
        case 182: return EventLayout{ContentKind::Text, 1};   // CanNotPlayAgain: text;senderId
        default: return std::nullopt;
    }
}

std::optional<std::string> CheckEvent(int code, const Json& content, const std::string& senderId) {
    auto layout = LayoutOf(code);
    if (!layout) return std::string("unknown_event_code");
    switch (layout->kind) {
        case ContentKind::None:
            if (!content.is_null()) return std::string("invalid_content");
            return std::nullopt;
        case ContentKind::Int32:
            if (!content.is_number_integer()) return std::string("invalid_content");
            if (content.get<std::int64_t>() < INT32_MIN || content.get<std::int64_t>() > INT32_MAX)
                return std::string("invalid_content");
            return std::nullopt;
        case ContentKind::Text: break;
    }
    if (!content.is_string()) return std::string("invalid_content");
    if (layout->senderField < 0) return std::nullopt;
    // Receivers split on every ';' and read the sender from this field, so that field must be
    // the sender's own id; anything else speaks for someone else.
    std::string_view text = content.get_ref<const std::string&>();
    for (int i = 0; i < layout->senderField; ++i) {
        auto semi = text.find(';');
        if (semi == std::string_view::npos) return std::string("forged_sender");
        text.remove_prefix(semi + 1);
    }
    text = text.substr(0, text.find(';'));
    if (text != senderId) return std::string("forged_sender");
    return std::nullopt;
}

}  // namespace ludo::server
