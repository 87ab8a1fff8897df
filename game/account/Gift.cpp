#include "game/account/Gift.h"

namespace ludo {

Json ToJson(const Gift& gift) {
    Json j;
    j["SenderId"] = gift.SenderId;
    j["mTargetId"] = gift.mTargetId;
    j["mSenderName"] = gift.mSenderName;
    j["mTitle"] = gift.mTitle;
    j["mMessage"] = gift.mMessage;
    j["mMessageCode"] = gift.mMessageCode;
    return j;
}

engine::Status ReadStored(const Json&, Gift& out, JsonFields& fields) {
    fields.String("SenderId", out.SenderId)
        .String("mTargetId", out.mTargetId)
        .String("mSenderName", out.mSenderName)
        .String("mTitle", out.mTitle)
        .String("mMessage", out.mMessage)
        .String("mMessageCode", out.mMessageCode);
    return fields.status();
}

engine::StatusOr<Gift> ReadGift(std::string_view text) {
    auto parsed = ParseJson(text);
    if (!parsed.ok()) return parsed.status();
    if (!parsed->is_object()) return engine::Status::InvalidArgument("GiftData: not a JSON object");
    Gift gift;
    JsonFields fields(*parsed, "GiftData");
    if (engine::Status read = ReadStored(*parsed, gift, fields); !read.ok()) return read;
    return gift;
}

}  // namespace ludo
