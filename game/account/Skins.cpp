#include "game/account/Skins.h"

namespace ludo {

const DiceSide* Dice::SideWithValue(int value) const {
    for (const DiceSide& side : mSides) {
        if (side.mValue == value) return &side;
    }
    return nullptr;
}

const Picture* Pawn::getSprite(int colour) const {
    if (colour < 0 || colour >= static_cast<int>(mColors.size())) return nullptr;
    // Points into mColors, so it stays valid only while that vector is unchanged.
    return &mColors[static_cast<std::size_t>(colour)];
}

Json ToJson(const Dice& dice) {
    Json j;
    j["id"] = dice.id;
    j["mPiecesCount"] = dice.mPiecesCount;
    // Computed from whole dice: with 6 pieces each, 5 owned gives false and 6 gives true.
    j["IsRevealed"] = dice.IsRevealed();
    return j;
}

Json ToJson(const Pawn& pawn, int pawnIndex) {
    Json j;
    j["id"] = pawn.id;
    j["mName"] = pawn.mName;
    j["mType"] = ToInt(pawn.mType);
    j["mPiecesCount"] = pawn.mPiecesCount;
    j["mPieces"] = pawn.mPieces;
    j["mColor"] = pawn.mColor;
    j["mCount"] = pawn.mCount();
    j["IsRevealed"] = pawn.IsRevealed();
    j["isLocked"] = pawn.isLocked();
    j["InUse"] = pawn.InUse(pawnIndex);
    j["mPiecesPrice"] = pawn.mPiecesPrice();
    return j;
}

engine::Status ReadStored(const Json&, Dice& out, JsonFields& fields) {
    fields.Int("id", out.id, true).Int("mPiecesCount", out.mPiecesCount);
    return fields.status();
}

engine::Status ReadStored(const Json&, Pawn& out, JsonFields& fields) {
    // The type is kept as stored, whatever its value; name and pieces are replaced from the
    // catalogue when the list is completed.
    int type = ToInt(out.mType);
    fields.Int("id", out.id, true)
        .String("mName", out.mName)
        .Int("mType", type)
        .Int("mPiecesCount", out.mPiecesCount)
        .Int("mPieces", out.mPieces)
        .Int("mColor", out.mColor);
    out.mType = static_cast<PawnType>(type);
    return fields.status();
}

std::string WriteDiceList(const std::vector<Dice>& dices) {
    return WriteJsonArray(dices);
}
std::string WritePawnList(const std::vector<Pawn>& pawns, int pawnIndex) {
    return WriteJsonArray(pawns, pawnIndex);
}
engine::StatusOr<std::vector<Dice>> ReadDiceList(std::string_view text) {
    return ReadStoredArray<Dice>(text);
}
engine::StatusOr<std::vector<Pawn>> ReadPawnList(std::string_view text) {
    return ReadStoredArray<Pawn>(text);
}

}  // namespace ludo
