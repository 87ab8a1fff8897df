#pragma once

// Opening a chest (RequestOpenChest): the chest leaves its slot and every card is granted at once
// (OpenChestNow), then the cards are shown one by one, each tap the next; skip shows them all.
// A coin or gem card's amount flies to the wallet and is paid when it lands; skipped ones are paid
// directly. The free card, last of some sets, turns into one more card after a rewarded ad.

#include <optional>
#include <vector>

#include "engine/core/Components.h"
#include "game/core/ui/BasePopup.h"
#include "game/economy/ChestOpening.h"
#include "game/economy/screens/EconomyContext.h"

namespace ludo {

class SkinCard;

class OpenChest : public BasePopup {
public:
    explicit OpenChest(EconomyContext context) : ctx_(std::move(context)) {}

    engine::Image* chestIcon = nullptr;
    engine::Node* glow = nullptr;
    engine::Node* tapToContinue = nullptr;
    engine::Button* skipButton = nullptr;
    engine::Button* backButton = nullptr;
    engine::Node* counter = nullptr;
    engine::Text* counterText = nullptr;
    engine::Text* gotText = nullptr;
    engine::Node* cardHolder = nullptr;   // the card being shown
    engine::Node* gridHolder = nullptr;   // every card at the end
    std::string revealSound = "sounds/pawn_out.wav";
    std::string chestSound = "sounds/pawn_home.wav";

    struct Card {
        engine::Node* node = nullptr;
        SkinCard* skin = nullptr;
        engine::Node* iconSpot = nullptr;  // where coins and gems fly from
        bool shown = false;                // its reward was shown
        bool launched = false;             // coins and gems: sent flying (or paid directly)
    };
    std::optional<ChestOpening> opening;
    std::vector<Card> mCards;
    int currentCard = 0;

    void Subscribe() override;
    void Unsubscribe() override;
    void OnShow(const Chest& chest);
    // Shows an opening already granted elsewhere (a chest bought in the shop).
    void ShowOpened(ChestOpening opened);
    void OnStartShowing() override;
    void TapToContinue();
    void Skip();
    void Back();

private:
    void BuildCards();
    Card MakeCard(const CardReward& reward, std::size_t index);
    void Reveal(std::size_t index, bool animate);
    void RedeemFree(std::size_t index);
    engine::Task Fly(std::size_t index);
    engine::Task Begin();
    engine::Task Next();
    engine::Task ShowAll();
    std::string ChestArt(bool open) const;
    EconomyContext ctx_;
    engine::TaskHandle sequence_;
    bool busy_ = false;
};

OpenChest* BuildOpenChestPopup(engine::Node* canvas, const EconomyContext& context);

}  // namespace ludo
