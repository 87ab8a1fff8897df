#include "game/account/Opponent.h"

namespace ludo {

Json ToJson(const Opponent& opponent) {
    Json j;
    j["mId"] = opponent.mId;
    return j;
}

engine::Status ReadStored(const Json&, Opponent& out, JsonFields& fields) {
    fields.String("mId", out.mId);
    return fields.status();
}

}  // namespace ludo
