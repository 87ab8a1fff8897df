#include "game/account/InAppItem.h"

#include <cctype>

namespace ludo {

bool InAppItem::IsAppleProduct() const {
    constexpr std::string_view kSuffix = "ios";
    // Without this check the subtraction below would wrap around for ids shorter than three
    // characters.
    if (mId.size() < kSuffix.size()) return false;
    const std::string_view tail = std::string_view(mId).substr(mId.size() - kSuffix.size());
    for (std::size_t i = 0; i < kSuffix.size(); ++i) {
        // Only the id is lowered, as the suffix already is: "coins_IOS" matches.
        if (std::tolower(static_cast<unsigned char>(tail[i])) != kSuffix[i]) return false;
    }
    return true;
}

Json ToJson(const InAppItem& item) {
    Json j;
    j["mId"] = item.mId;
    j["mName"] = item.mName;
    j["productType"] = ToInt(item.productType);
    j["mPrice"] = item.mPrice;
    j["mQuantity"] = item.mQuantity;
    j["mItemType"] = ToInt(item.mItemType);
    return j;
}

engine::Status ReadStored(const Json&, InAppItem& out, JsonFields& fields) {
    fields.String("mId", out.mId, true)
        .String("mName", out.mName)
        .EnumIn("productType", out.productType, 0, 2)
        .String("mPrice", out.mPrice)
        .Int("mQuantity", out.mQuantity)
        .EnumIn("mItemType", out.mItemType, 0, 3);
    return fields.status();
}

}  // namespace ludo
