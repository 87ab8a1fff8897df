#pragma once

// A dice or pawn skin on a card: name, picture, pieces towards the next copy, copies, the marker of
// the one in use, and the gain of pieces from a chest or gift. Cards only show: the pieces were
// added to the player's lists before a card shows their gain.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Components.h"
#include "game/account/Skins.h"
#include "game/core/ui/Base.h"
#include "game/economy/Collections.h"

namespace ludo {

// What a card shows of one record.
struct SkinView {
    SkinKind kind = SkinKind::Dice;
    int id = 0;
    std::string mName;
    std::string icon;  // art file
    int tier = 0;
    int mPiecesCount = 0;
    int mPieces = 6;
    std::vector<int> probabilities;  // dice: one per face
    int price = 0;                   // coins per piece

    int copies() const { return mPieces > 0 ? mPiecesCount / mPieces : 0; }
    bool locked() const { return copies() <= 0; }
    int progress() const { return mPieces > 0 ? mPiecesCount % mPieces : 0; }
    static SkinView Of(const Dice& dice);
    static SkinView Of(const Pawn& pawn);
};

class SkinCard : public Base {
public:
    SkinView record;
    bool isLocked = true;
    bool isSelected = false;

    engine::Image* face = nullptr;  // the card's own picture
    engine::Text* nameText = nullptr;
    engine::Image* icon = nullptr;
    engine::Node* selected = nullptr;
    engine::Node* lockedView = nullptr;    // with its bar and text
    engine::Node* lockedFill = nullptr;
    engine::Text* lockedText = nullptr;
    engine::Node* unlockedView = nullptr;
    engine::Node* unlockedFill = nullptr;
    engine::Text* unlockedText = nullptr;
    engine::Text* copiesText = nullptr;
    engine::Node* piecesBadge = nullptr;
    engine::Text* piecesBadgeText = nullptr;
    engine::Node* unlockEffect = nullptr;
    std::string unlockSound = "sounds/win.wav";
    std::vector<engine::Node*> rollProbabilities;  // dice only
    std::function<void()> onTap;                   // what a tap does (select, sell, nothing)

    // Fills the card from the record; `inUse` marks the equipped one.
    void OnCreate(const SkinView& view, bool inUse);
    // A gain already granted, shown with its steps: the card starts at the pieces before it.
    void OnOpenCard(const SkinView& after, int gained);
    // The same at once (a skipped opening).
    void OnUpdate(const SkinView& after, int gained);
    // Plays the unlock effect once when the gain crossed a copy.
    int unlockEffectsPlayed = 0;

private:
    void Refresh();
    engine::Task Gain(SkinView after, int gained);
};

class DiceCard : public SkinCard {};
class PawnCard : public SkinCard {};

// A card of the look's size (300 x 400) under parent, named name.
SkinCard* BuildSkinCard(engine::Node* parent, const std::string& name, SkinKind kind, engine::Vec2 position);

}  // namespace ludo
