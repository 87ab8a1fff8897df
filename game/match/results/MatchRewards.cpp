#include "game/match/results/MatchRewards.h"

#include <algorithm>
#include <limits>

#include "game/core/config/Config.h"
#include "game/economy/Wallet.h"

namespace ludo {

namespace {

int Plus(int value, int amount) {
    if (amount <= 0) return value;
    return value > std::numeric_limits<int>::max() - amount ? std::numeric_limits<int>::max() : value + amount;
}

}  // namespace

MatchPrizes PrizesForPot(GameType type, int payers, int fee) {
    MatchPrizes p;
    if (type == GameType::Private || payers <= 0 || fee <= 0) return p;
    const long long pot = static_cast<long long>(payers) * fee;
    const long long second = payers > 2 ? static_cast<long long>(payers - 2) * fee / 2 : 0;
    const long long cap = std::numeric_limits<int>::max();
    p.first = static_cast<int>(std::min(cap, pot - second));
    p.second = static_cast<int>(std::min(cap, second));
    return p;
}

PlaceReward RewardForPlace(GameType type, int place, int firstPrize, int secondPrize) {
    PlaceReward r;
    if (type == GameType::Private) {
        r.win = place == 1;
        return r;
    }
    if (place == 1) {
        r.coins = std::max(0, firstPrize);
        r.win = true;
        r.chest = true;
        r.levelCheck = true;
        if (type == GameType::TwoPlayer) {
            r.twoPlayerWin = true;
            r.xp = 20;
        } else if (type == GameType::FourPlayer) {
            r.fourPlayerWin = true;
            r.xp = 40;
        }
    } else if (place == 2) {
        r.coins = std::max(0, secondPrize);
        r.levelCheck = true;
    }
    return r;
}

int ChestKindForRegion(int region) {
    if (region >= 2 && region <= 4) return 1;
    if (region >= 5 && region <= 7) return 2;
    return 0;
}

std::string MatchPrizeId(const std::string& matchId) { return "MATCH-" + matchId; }

GrantedResult GrantMatchResult(PlayerData& player, Wallet& wallet, const Config* config,
                               const engine::WallClock& clock, const MatchOutcome& outcome) {
    GrantedResult g;
    g.reward = RewardForPlace(outcome.type, outcome.place, outcome.firstPrize, outcome.secondPrize);
    g.prizeId = MatchPrizeId(outcome.matchId);
    if (outcome.matchId.empty() || wallet.IsOwed(g.prizeId) || wallet.WasPaid(g.prizeId)) return g;
    // The chest is made before the batch: making it saves the device's chest count on its own, and
    // that save must not carry half of the grant. A run killed right after only moved the count on.
    if (g.reward.chest && config && player.ChestList().size() < 4)
        if (engine::SettingsStore* store = player.localStore())
            g.chest = config->CreateChest(ChestKindForRegion(outcome.region), *store, clock);
    PlayerData::SaveBatch together(player);
    // The prize is owed even when it is nothing: the entry marks the match as granted.
    if (!wallet.Owe(g.prizeId, Currency::Coins, g.reward.coins)) {
        g.chest.reset();
        return g;
    }
    g.granted = true;
    const PlaceReward& r = g.reward;
    if (r.coins > 0) player.SetTotalEarnings(Plus(player.TotalEarnings(), r.coins));
    if (r.win) player.SetTotalWins(Plus(player.TotalWins(), 1));
    if (r.twoPlayerWin) player.SetTwoPlayerWins(Plus(player.TwoPlayerWins(), 1));
    if (r.fourPlayerWin) player.SetFourPlayerWins(Plus(player.FourPlayerWins(), 1));
    if (r.xp > 0) player.SetPlayerXp(Plus(player.PlayerXp(), r.xp));
    if (g.chest) {
        if (player.AddToChests(*g.chest)) g.chest = player.mChestList.back();
        else g.chest.reset();
    }
    return g;
}

}  // namespace ludo
