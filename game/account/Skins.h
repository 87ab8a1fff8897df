#pragma once

// Dice and pawn skins: catalogue entries (Config::customDices, Config::customPawns) that also carry
// the player's owned pieces. Only the owned state is stored; on load the rest is filled from the
// catalogue by id.

#include <string>
#include <string_view>
#include <vector>

#include "game/account/Json.h"
#include "game/core/state/Enums.h"
#include "game/core/state/Picture.h"

namespace ludo {

// One side of a dice skin. Never stored.
struct DiceSide {
    Picture mValueSprite;  // the side at rest
    Picture mAnimSprite;   // the side while the dice rolls
    int mValue = 1;
    int Probability = 100;  // percentage shown on the dice card; rolls do not weigh sides by it
};

struct Dice {
    int id = 0;  // catalogue id, also the value of PlayerData::DiceIndex
    std::string mName;
    DiceType mType = DiceType::Classic;
    Picture mIcon;
    int mPiecesCount = 0;  // pieces owned
    int mPieces = 6;       // pieces per complete dice
    float mBooster = 0.15f;
    std::vector<DiceSide> mSides;

    int mCount() const { return mPieces == 0 ? 0 : mPiecesCount / mPieces; }
    bool IsRevealed() const { return mCount() > 0; }
    bool isLocked() const { return mCount() <= 0; }
    bool InUse(int diceIndex) const { return id == diceIndex; }
    int mPiecesPrice() const { return ToInt(mType) * 5 + 50; }
    // The first side showing value, or null.
    const DiceSide* SideWithValue(int value) const;
};

struct Pawn {
    int id = 0;  // catalogue id, also the value of PlayerData::PawnIndex
    std::string mName;
    PawnType mType = PawnType::Classic;
    Picture mIcon;
    std::vector<Picture> mColors;  // one picture per board colour, indexed by ColorNames
    int mPiecesCount = 0;
    int mPieces = 4;
    int mColor = 0;

    int mCount() const { return mPieces == 0 ? 0 : mPiecesCount / mPieces; }
    bool IsRevealed() const { return mCount() > 0; }
    bool isLocked() const { return mCount() <= 0; }
    bool InUse(int pawnIndex) const { return id == pawnIndex; }
    int mPiecesPrice() const { return ToInt(mType) * 5 + 30; }
    // The picture for a board colour, or null for a colour the skin lacks.
    const Picture* getSprite(int colour) const;
};

// Stored forms: Dice {id, mPiecesCount, IsRevealed}; Pawn {id, mName, mType, mPiecesCount, mPieces,
// mColor, mCount, IsRevealed, isLocked, InUse, mPiecesPrice}. Derived members are written for
// readers that show them and ignored when read.
Json ToJson(const Dice& dice);
Json ToJson(const Pawn& pawn, int pawnIndex);
engine::Status ReadStored(const Json& j, Dice& out, JsonFields& fields);
engine::Status ReadStored(const Json& j, Pawn& out, JsonFields& fields);

std::string WriteDiceList(const std::vector<Dice>& dices);
std::string WritePawnList(const std::vector<Pawn>& pawns, int pawnIndex);
engine::StatusOr<std::vector<Dice>> ReadDiceList(std::string_view text);
engine::StatusOr<std::vector<Pawn>> ReadPawnList(std::string_view text);

}  // namespace ludo
