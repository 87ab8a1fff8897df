#pragma once

// The economy's parts of a scene: the wallet display (its own root, above the popups, so the coins
// of a reward in a popup fly to a wallet the player sees), and the popups of chests, sales, level-ups
// and shortfalls (their own root, each taking its request event).

#include <functional>

#include "engine/core/Engine.h"
#include "game/economy/screens/EconomyContext.h"

namespace ludo {

class CurrencyController;

struct EconomyScreens {
    CurrencyController* wallet = nullptr;
    engine::Node* walletRoot = nullptr;
    engine::Node* popups = nullptr;
};

// The wallet display: coins and gems with their add buttons, at the top right of the canvas.
// `configure` sets the display's switches before it first shows.
CurrencyController* BuildWallet(engine::Node* parent, GameManager& state,
                                const std::function<void(CurrencyController&)>& configure = {});
EconomyScreens BuildEconomyScreens(engine::Engine& engine, const EconomyContext& context);

}  // namespace ludo
