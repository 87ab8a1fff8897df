#pragma once

// One other seat of the next match: a person who joined the room, or a computer seat.

#include <optional>
#include <string>

#include "game/account/Json.h"
#include "game/account/UserData.h"
#include "game/core/state/Picture.h"

namespace ludo {

struct Opponent {
    std::string mId;  // account id; computer seats carry "_BOT" in it
    std::optional<Picture> mAvatar;
    std::optional<Picture> mFrame;
    UserData data;  // the seat's user data

    bool isBot() const { return mId.find("_BOT") != std::string::npos; }
};

// Only mId takes part in the JSON form: {"mId": ...}.
Json ToJson(const Opponent& opponent);
engine::Status ReadStored(const Json& j, Opponent& out, JsonFields& fields);

}  // namespace ludo
