#include "server/realtime/RoomEvents.h"

#include <cassert>
#include <cstdint>
#include <string_view>

namespace ludo::server {

// A code missing here gives nullopt, which CheckEvent refuses, so a new event needs its entry
// before it can pass. Fields count from 0: in "value;playerId" the sender is field 1.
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

EventContent ContentOf(const Json& content) {
    EventContent c;
    if (content.is_null()) return c;
    if (content.is_string()) {
        c.type = EventContent::kText;
        // get_ref avoids a copy: the view points into `content` and is valid only as long as that
        // string is.
        c.text = content.get_ref<const std::string&>();
    } else if (content.is_number_integer() && (!content.is_number_unsigned() || content.get<std::uint64_t>() <= INT64_MAX)) {
        // An unsigned number above INT64_MAX does not get here, since get<std::int64_t> would turn
        // 9223372036854775808 negative; it becomes kOther, as a fraction or an object does.
        c.type = EventContent::kInteger;
        c.number = content.get<std::int64_t>();
    } else {
        c.type = EventContent::kOther;
    }
    return c;
}

std::optional<std::string> CheckEvent(int code, const Json& content, const std::string& senderId) {
    return CheckEvent(code, ContentOf(content), senderId);
}

std::optional<std::string> CheckEvent(int code, const EventContent& content, const std::string& senderId) {
    auto layout = LayoutOf(code);
    if (!layout) return std::string("unknown_event_code");
    switch (layout->kind) {
        case ContentKind::None:
            if (content.type != EventContent::kNull) return std::string("invalid_content");
            return std::nullopt;
        case ContentKind::Int32:
            if (content.type != EventContent::kInteger) return std::string("invalid_content");
            // The number arrives with 64 bits, so 2147483648 is a valid integer so far and is
            // refused here.
            if (content.number < INT32_MIN || content.number > INT32_MAX) return std::string("invalid_content");
            return std::nullopt;
        case ContentKind::Text: break;
    }
    if (content.type != EventContent::kText) return std::string("invalid_content");
    if (layout->senderField < 0) return std::nullopt;
    // Receivers split on every ';' and read the sender from this field, so that field must be
    // the sender's own id; anything else speaks for someone else.
    std::string_view text = content.text;
    // Each round drops one field and its ';'. For code 51, "2;u7;5" becomes "u7;5" after one
    // round. Text with too few fields names no sender and is refused like a wrong one.
    for (int i = 0; i < layout->senderField; ++i) {
        auto semi = text.find(';');
        if (semi == std::string_view::npos) return std::string("forged_sender");
        text.remove_prefix(semi + 1);
    }
    // Cuts off the fields after the sender, "u7;5" to "u7". When the sender is the last field,
    // find gives npos and substr keeps the rest.
    text = text.substr(0, text.find(';'));
    if (text != senderId) return std::string("forged_sender");
    return std::nullopt;
}

namespace {

// A cursor over the text of one message for ScanPlainEvent.
struct Scanner {
    std::string_view s;
    std::size_t i = 0;

    void Space() {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
    }
    // Skips white space, then consumes `c` only if it comes next. After a false answer the same
    // character can still be tried against another, as ScanPlainEvent does with ',' and then '}'.
    bool Take(char c) {
        Space();
        if (i >= s.size() || s[i] != c) return false;
        ++i;
        return true;
    }
    // A string of printable ASCII without escapes (the quotes are not part of it).
    bool PlainString(std::string_view& out) {
        // `out` is set only on success and views the scanned text. Bytes above 0x7E are refused,
        // so UTF-8 is left to the general parser.
        if (!Take('"')) return false;
        const std::size_t start = i;
        for (; i < s.size(); ++i) {
            const auto c = static_cast<unsigned char>(s[i]);
            if (c == '"') {
                out = s.substr(start, i - start);
                ++i;
                return true;
            }
            if (c < 0x20 || c > 0x7E || c == '\\') return false;
        }
        return false;
    }
    // An integer as JSON writes one, small enough to need no care: no fraction, exponent,
    // leading zero or "-0".
    bool Integer(std::int64_t& out) {
        Space();
        bool negative = false;
        if (i < s.size() && s[i] == '-') {
            negative = true;
            ++i;
        }
        const std::size_t start = i;
        std::int64_t v = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i - start < 12) v = v * 10 + (s[i++] - '0');
        const std::size_t digits = i - start;
        // The loop stops at 12 digits and 12 are refused, so at most 11 count and `v` cannot
        // overflow. "007" and "-0" are refused too.
        if (digits == 0 || digits >= 12 || (digits > 1 && s[start] == '0') || (negative && v == 0)) return false;
        // Without this, "1.5" or "1e3" would be taken as 1 with something left over.
        if (i < s.size() && (s[i] == '.' || s[i] == 'e' || s[i] == 'E' || (s[i] >= '0' && s[i] <= '9'))) return false;
        out = negative ? -v : v;
        return true;
    }
};

bool PlainText(std::string_view t) {
    for (char ch : t) {
        // Where char is signed, a UTF-8 byte would be negative and fail the test below 0x20. Bytes
        // from 0x7F up may pass here, because the serialiser does not escape them either.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == '"' || c == '\\') return false;
    }
    return true;
}

}  // namespace

bool ScanPlainEvent(std::string_view json, PlainEvent& event) {
    Scanner sc{json};
    if (!sc.Take('{')) return false;
    bool haveT = false, haveCode = false, haveContent = false, haveSeq = false;
    event = PlainEvent{};
    do {
        std::string_view key;
        if (!sc.PlainString(key) || !sc.Take(':')) return false;
        if (key == "t" && !haveT) {
            std::string_view t;
            if (!sc.PlainString(t) || t != "event") return false;
            haveT = true;
        } else if (key == "code" && !haveCode) {
            if (!sc.Integer(event.code)) return false;
            haveCode = true;
        } else if (key == "content" && !haveContent) {
            sc.Space();
            if (sc.s.substr(sc.i, 4) == "null") {
                sc.i += 4;
                event.content.type = EventContent::kNull;
            } else if (sc.i < sc.s.size() && sc.s[sc.i] == '"') {
                if (!sc.PlainString(event.content.text)) return false;
                event.content.type = EventContent::kText;
            } else {
                if (!sc.Integer(event.content.number)) return false;
                event.content.type = EventContent::kInteger;
            }
            haveContent = true;
        } else if (key == "seq" && !haveSeq) {
            if (!sc.Integer(event.seq) || event.seq < 1) return false;
            haveSeq = true;
        } else {
            return false;
        }
    } while (sc.Take(','));
    if (!sc.Take('}')) return false;
    sc.Space();
    return haveT && haveCode && sc.i == json.size();
}

std::string EventFrameText(int actor, int code, const EventContent& content, std::int64_t rs) {
    std::string text;
    // 72 covers the 47 fixed characters and numbers of ordinary length; a longer frame only costs
    // a reallocation.
    text.reserve(72 + content.text.size());
    text += R"({"actor":)";
    text += std::to_string(actor);
    text += R"(,"code":)";
    text += std::to_string(code);
    text += R"(,"content":)";
    switch (content.type) {
        case EventContent::kNull: text += "null"; break;
        case EventContent::kInteger: text += std::to_string(content.number); break;
        case EventContent::kText:
            if (PlainText(content.text)) {
                // Nothing to escape: the text as it stands, in quotes (what the serialiser writes).
                text += '"';
                text += content.text;
                text += '"';
            } else {
                text += Json(std::string(content.text)).dump();
            }
            break;
        case EventContent::kOther:
            assert(false && "CheckEvent refuses such content");
            // With NDEBUG the assert is gone, and null keeps the frame valid JSON.
            text += "null";
            break;
    }
    text += R"(,"rs":)";
    text += std::to_string(rs);
    text += R"(,"t":"event"})";
    return text;
}

}  // namespace ludo::server
