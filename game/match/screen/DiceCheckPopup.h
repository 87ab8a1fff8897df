#pragma once

#include <string>
#include <vector>

#include <memory>

#include "engine/core/Components.h"
#include "game/core/ui/BasePopup.h"

namespace ludo {

struct MatchContext;

// "Check the dice" (RequestDiceCheck, raised by the results window): recomputes every roll of the
// match from the revealed seed and the members' contributions (docs/fair-dice.md), compares them
// with the rolls played and says so plainly, or names the first roll that does not check out.
class DiceCheckPopup : public BasePopup {
public:
    explicit DiceCheckPopup(std::shared_ptr<MatchContext> match) : match_(std::move(match)) {}

    engine::Text* verdictText = nullptr;
    engine::Image* verdictIcon = nullptr;
    engine::Text* hashText = nullptr;
    engine::Text* seedText = nullptr;
    engine::Text* contributionsText = nullptr;

    void Subscribe() override;
    void Unsubscribe() override;
    void OnRequest(std::string prizeId, std::vector<std::string> rolls);
    // Whether the last check passed (for tests).
    bool passed() const { return passed_; }

private:
    std::shared_ptr<MatchContext> match_;
    bool passed_ = false;
};

// The popup, hidden, under `canvas`.
DiceCheckPopup* BuildDiceCheckPopup(engine::Node* canvas, const std::shared_ptr<MatchContext>& match);

// A 64-digit hash or seed in two lines of 32, to fit a popup's width.
std::string TwoLines(const std::string& hex);

}  // namespace ludo
