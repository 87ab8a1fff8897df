#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Components.h"
#include "engine/core/Tween.h"
#include "game/account/Skins.h"
#include "game/match/screen/MatchContext.h"

namespace ludo {

class PlayerController;

// A seat's dice: rollable while its seat may roll, the 0.3 s roll animation with its frame scales,
// and the hand-over of the number to the rules controller.
class GameDiceController : public engine::Component {
public:
    explicit GameDiceController(std::shared_ptr<MatchContext> match) : match_(std::move(match)) {}

    engine::Image* mBackground = nullptr;
    engine::Node* mHintPointer = nullptr;
    engine::Image* mDiceValue = nullptr;
    engine::Image* mDiceAnim = nullptr;
    engine::Node* mNotInteractable = nullptr;  // the shadow over a dice that may not roll
    engine::Button* mButton = nullptr;
    engine::SoundSource* mAudioSource = nullptr;

    bool isMyDice = false;
    std::string mPlayerId;
    int mSteps = 1;
    std::vector<DiceSide> mSides;
    float framedelay1 = 0.05f;
    bool rolling = false;
    // A roll is due and the room's server draws it: its value comes as the room's roll event.
    bool awaitingServer = false;

    void PrepareDice(PlayerController* seat);
    void EnableShot();
    void DisableShot();
    void EnableDiceShadow();
    void DisableDiceShadow();
    // A fresh roll made on this device: tap, timer action or computer seat.
    void RollDice();
    // A roll with a given value (announced by another device).
    void RollDice(int value);
    // The roll the server drew for this seat (its own device's or a computer's), which this device
    // asked for or, rebuilding a match, finds in its journal.
    void ServerRolled(int value);
    void SetDiceValue();

    bool clickable() const { return mButton && mButton->interactable; }

private:
    void BeginAnimation(int value);
    engine::Task RollTask();
    const DiceSide* SideFor(int value) const;
    engine::TweenPtr bob_;
    std::shared_ptr<MatchContext> match_;
};

}  // namespace ludo
