#include "game/account/Chest.h"

namespace ludo {

Json ToJson(const Chest& chest) {
    Json j;
    j["mId"] = chest.mId;
    j["mSlot"] = chest.mSlot;
    j["mName"] = chest.mName;
    j["mType"] = chest.mType;
    j["mState"] = chest.mState;
    j["mCoins"] = chest.mCoins;
    j["mGmes"] = chest.mGmes;
    j["mPieces"] = chest.mPieces;
    j["TimerMaxHours"] = chest.TimerMaxHours;
    j["TimerMaxMinutes"] = chest.TimerMaxMinutes;
    j["TimerMaxSeconds"] = chest.TimerMaxSeconds;
    j["UnLockGems"] = chest.UnLockGems;
    j["BuyGems"] = chest.BuyGems;
    return j;
}

engine::Status ReadStored(const Json&, Chest& out, JsonFields& fields) {
    fields.String("mId", out.mId)
        .Int("mSlot", out.mSlot)
        .String("mName", out.mName)
        .Int("mType", out.mType)
        .Int("mState", out.mState)
        .Int("mCoins", out.mCoins)
        .Int("mGmes", out.mGmes)
        .Int("mPieces", out.mPieces)
        .Int("TimerMaxHours", out.TimerMaxHours)
        .Int("TimerMaxMinutes", out.TimerMaxMinutes)
        .Int("TimerMaxSeconds", out.TimerMaxSeconds)
        .Int("UnLockGems", out.UnLockGems)
        .Int("BuyGems", out.BuyGems);
    return fields.status();
}

std::string WriteChestList(const std::vector<Chest>& chests) {
    return WriteJsonArray(chests);
}
engine::StatusOr<std::vector<Chest>> ReadChestList(std::string_view text) {
    return ReadStoredArray<Chest>(text);
}

}  // namespace ludo
