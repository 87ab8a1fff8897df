#include "game/match/screen/DiceCheckPopup.h"

#include "game/core/state/GameManager.h"
#include "game/core/ui/Events.h"
#include "game/core/ui/Theme.h"
#include "game/core/ui/Widgets.h"
#include "game/match/fairdice/FairDice.h"
#include "game/match/screen/MatchContext.h"
#include "game/match/screen/PlayerController.h"

namespace ludo {

using engine::Node;

namespace {
using art::kIconDice;
}

std::string TwoLines(const std::string& hex) {
    if (hex.size() <= 32) return hex;
    return hex.substr(0, 32) + "\n" + hex.substr(32);
}

void DiceCheckPopup::Subscribe() { Events::RequestDiceCheck += ludo::Event<std::string, std::vector<std::string>>::Bind(this, &DiceCheckPopup::OnRequest); }
void DiceCheckPopup::Unsubscribe() { Events::RequestDiceCheck -= ludo::Event<std::string, std::vector<std::string>>::Bind(this, &DiceCheckPopup::OnRequest); }

void DiceCheckPopup::OnRequest(std::string, std::vector<std::string>) {
    // The rolls are checked as the room service announced them, not as the window kept them.
    const auto& dice = match_->dice;
    const Theme& theme = Theme::Current();
    std::string verdict;
    if (dice.hash.empty()) {
        passed_ = false;
        verdict = "This match's dice were rolled on the devices, not drawn by the server";
    } else if (dice.seed.empty()) {
        passed_ = false;
        verdict = "The seed is revealed when the match is over";
    } else {
        // The verdict names a seat as the players know it: by its name, not its account id.
        auto rolls = dice.rolls;
        if (match_->state)
            for (auto& roll : rolls)
                for (const PlayerController* seat : match_->state->mActivePlayers)
                    if (seat && seat->mId == roll.seat && !seat->mName.empty()) roll.seat = seat->mName;
        const auto check = match::fair::Verify(dice.hash, dice.seed, dice.contributions, rolls);
        passed_ = check.ok;
        verdict = check.message;
    }
    if (verdictText) {
        verdictText->text = verdict;
        verdictText->color = theme.Color(passed_ ? "greenDark" : "redDark");
    }
    if (hashText) hashText->text = dice.hash.empty() ? "-" : TwoLines(dice.hash);
    if (seedText) seedText->text = dice.seed.empty() ? "not revealed yet" : TwoLines(dice.seed);
    if (contributionsText) {
        const std::size_t n = dice.contributions.size();
        contributionsText->text = std::to_string(dice.rolls.size()) + " rolls from the seed and " + std::to_string(n) +
                                  (n == 1 ? " player's contribution" : " players' contributions");
    }
    AnimateShow();
}

DiceCheckPopup* BuildDiceCheckPopup(Node* canvas, const std::shared_ptr<MatchContext>& match) {
    const Theme& theme = Theme::Current();
    PopupLayout layout = BuildPopupLayout(canvas, "DiceCheckPopup", {920, 1060});
    layout.title->text = "CHECK THE DICE";
    layout.message->node()->SetActive(false);
    auto* popup = layout.root->AddComponent<DiceCheckPopup>(match);
    popup->target = layout.frame;
    popup->m_AudioClipOut = art::kPopupOpenSound;
    popup->m_AudioClipIn = art::kPopupCloseSound;
    Node* f = layout.frame;
    popup->verdictIcon = AddImage(f, "Icon", kIconDice, {0, 330}, {120, 120});
    popup->verdictText = AddLabel(f, "Verdict", "", 42, theme.Color("greenDark"), FontRole::Bold, {0, 200}, {800, 130});
    AddLabel(f, "HashCaption", "Seed hash shown at the start", 32, theme.Color("textOnLight"), FontRole::Text, {0, 95},
             {800, 50});
    popup->hashText = AddLabel(f, "Hash", "", 30, theme.Color("textDark"), FontRole::Bold, {0, 35}, {800, 90});
    AddLabel(f, "SeedCaption", "Seed revealed at the end", 32, theme.Color("textOnLight"), FontRole::Text, {0, -55},
             {800, 50});
    popup->seedText = AddLabel(f, "Seed", "", 30, theme.Color("textDark"), FontRole::Bold, {0, -115}, {800, 90});
    popup->contributionsText =
        AddLabel(f, "Contributions", "", 30, theme.Color("textOnLight"), FontRole::Text, {0, -205}, {800, 60});
    AddButton(f, "Close", "OK", ButtonStyle::Primary, {0, -360}, {340, 124})->AddListener([popup] {
        popup->AnimateHide();
    });
    return popup;
}

}  // namespace ludo
