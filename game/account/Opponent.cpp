/*
 * Converts a seat to and from JSON; reading leaves pictures and user data untouched.
 */
#include "game/account/Opponent.h"

namespace ludo {

Json ToJson(const Opponent& opponent) {
    Json j;
    j["mId"] = opponent.mId;
    return j;
}

bool ReadStored(const Json&, Opponent& out, JsonFields& fields) {
    fields.String("mId", out.mId);
    return fields.ok();
}

}  // namespace ludo
