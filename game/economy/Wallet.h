#pragma once

// Coins and gems, on top of PlayerData (which writes every change through at once).
//
// A reward that is shown before it is paid (coins flying to the wallet, a chest's cards, a sale) is
// first *owed*: recorded under a unique id in the local journal "OWED_REWARDS", in the same save as
// whatever gave rise to it (the chest leaving its slot, the pieces sold). Paying it credits the
// balance and strikes the entry in one save, and remembers the id in "PAID_REWARDS", so an id is
// paid exactly once. A run killed in between leaves the entry owed; the next wallet display that
// takes collections pays it (SettleAll). Balances never go below zero: Spend refuses a shortfall.

#include <string>
#include <string_view>
#include <vector>

#include "game/account/PlayerData.h"

namespace ludo {

enum class Currency { Coins = 0, Gems = 1 };

struct OwedReward {
    std::string id;
    Currency currency = Currency::Coins;
    int amount = 0;
};

class Wallet {
public:
    explicit Wallet(PlayerData& player) : player_(player) {}

    static constexpr std::string_view kOwedKey = "OWED_REWARDS";
    static constexpr std::string_view kPaidKey = "PAID_REWARDS";
    // Paid ids remembered; ids carry their own time stamp or level, so older ones never return.
    static constexpr std::size_t kPaidMemory = 256;

    int Balance(Currency currency) const;
    // Adds amount (negative amounts are ignored; the balance stops at the largest int).
    void Credit(Currency currency, int amount);
    // Takes amount when the balance covers it; false, and nothing changes, when it does not.
    [[nodiscard]] bool Spend(Currency currency, int amount);

    // Records a reward under id; false (nothing recorded) when id is owed or was paid already.
    bool Owe(std::string id, Currency currency, int amount);
    // Pays the owed reward id; false when nothing is owed under it.
    bool Settle(std::string_view id);
    // What a flight that lands does: pays the oldest owed reward of this currency and amount, or,
    // when none is owed, credits the amount plainly.
    void Collect(Currency currency, int amount);
    // Pays every owed reward whose id starts with prefix (all of them for ""); returns how many.
    int SettleAll(std::string_view prefix = {});
    // Owes and pays at once: a prize paid once per id (a match id), whatever the number of calls.
    bool PayOnce(std::string id, Currency currency, int amount);

    std::vector<OwedReward> Owed() const;
    bool WasPaid(std::string_view id) const;
    bool IsOwed(std::string_view id) const;

private:
    void WriteOwed(const std::vector<OwedReward>& owed);
    std::vector<std::string> Paid() const;
    void RememberPaid(std::string id);
    void Pay(const OwedReward& reward);
    PlayerData& player_;
};

}  // namespace ludo
