#pragma once

// A gift between friends, as the gift's server function takes it and its push message carries it
// ("GiftData"). Never stored by the player's data.

#include <string>
#include <string_view>

#include "game/account/Json.h"

namespace ludo {

struct Gift {
    std::string SenderId;
    std::string mTargetId;
    std::string mSenderName;
    std::string mTitle;
    std::string mMessage;
    std::string mMessageCode;
};

// {SenderId, mTargetId, mSenderName, mTitle, mMessage, mMessageCode}, all text.
Json ToJson(const Gift& gift);
engine::Status ReadStored(const Json& j, Gift& out, JsonFields& fields);
// The push message's "GiftData" text; a text that is not a gift object is invalid_argument.
engine::StatusOr<Gift> ReadGift(std::string_view text);

}  // namespace ludo
