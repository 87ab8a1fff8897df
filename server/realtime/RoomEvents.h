#pragma once

#include <optional>
#include <string>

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

// Checks an event's content against its code's layout and the sender's user id. Returns the
// error code ("invalid_content", "forged_sender") or nothing when the event may be relayed.
std::optional<std::string> CheckEvent(int code, const Json& content, const std::string& senderId);

}  // namespace ludo::server
