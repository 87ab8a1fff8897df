#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/core/Json.h"

namespace ludo::server {

// What the game's room events carry, by code: the content's type and which ';'-separated field,
// if any, names the sending player. The server relays only these codes.
enum class ContentKind { None, Text, Int32 };

struct EventLayout {
    ContentKind kind;
    int senderField;  // index of the field holding the sender's id, -1 when none
};

std::optional<EventLayout> LayoutOf(int code);

// An event's content as it arrived: null (or absent), a text, an integer, or anything else.
struct EventContent {
    enum Type { kNull, kText, kInteger, kOther } type = kNull;
    std::string_view text;
    std::int64_t number = 0;
};
EventContent ContentOf(const Json& content);

// Checks an event's content against its code's layout and the sender's user id. Returns the
// error code ("invalid_content", "forged_sender") or nothing when the event may be relayed.
std::optional<std::string> CheckEvent(int code, const EventContent& content, const std::string& senderId);
std::optional<std::string> CheckEvent(int code, const Json& content, const std::string& senderId);

// A raised event in its everyday form, read without building a document: exactly the keys
// "t" ("event"), "code" (an integer), optionally "content" (null, an integer, or a text of
// printable ASCII without escapes) and optionally "seq" (a positive integer of at most 11
// digits), in any order and spacing. Anything else (a "rid", an
// escape, another key, a second "code") answers false and goes the general way, so this never
// accepts what the general parser would read differently.
struct PlainEvent {
    std::int64_t code = 0;
    EventContent content;
    std::int64_t seq = 0;  // 0: the event has no sequence number
};

// The largest sequence number an event may carry (the largest integer every JSON reader keeps).
inline constexpr std::int64_t kMaxEventSeq = (std::int64_t{1} << 53) - 1;
bool ScanPlainEvent(std::string_view json, PlainEvent& event);

// The frame members receive for a raised event: byte for byte what serialising
// {"t": "event", "code", "content", "actor", "rs"} as a JSON document gives (keys in order).
std::string EventFrameText(int actor, int code, const EventContent& content, std::int64_t rs);

}  // namespace ludo::server
