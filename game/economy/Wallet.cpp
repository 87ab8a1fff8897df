#include "game/economy/Wallet.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

namespace ludo {

using nlohmann::json;

int Wallet::Balance(Currency currency) const {
    return std::max(0, currency == Currency::Coins ? player_.Coins() : player_.Gems());
}

void Wallet::Credit(Currency currency, int amount) {
    if (amount <= 0) return;
    const int balance = Balance(currency);
    const int next = balance > std::numeric_limits<int>::max() - amount ? std::numeric_limits<int>::max()
                                                                        : balance + amount;
    if (currency == Currency::Coins) player_.SetCoins(next);
    else player_.SetGems(next);
}

bool Wallet::Spend(Currency currency, int amount) {
    if (amount < 0) return false;
    const int balance = Balance(currency);
    if (balance < amount) return false;
    if (currency == Currency::Coins) player_.SetCoins(balance - amount);
    else player_.SetGems(balance - amount);
    return true;
}

std::vector<OwedReward> Wallet::Owed() const {
    std::vector<OwedReward> owed;
    auto list = json::parse(player_.GetLocal(kOwedKey, "[]"), nullptr, false);
    if (!list.is_array()) {
        spdlog::error("The owed rewards do not read; they are kept as they are");
        return owed;
    }
    for (const auto& entry : list) {
        if (!entry.is_object() || !entry.contains("id") || !entry["id"].is_string()) continue;
        OwedReward reward;
        reward.id = entry["id"].get<std::string>();
        reward.currency = entry.value("currency", 0) == 1 ? Currency::Gems : Currency::Coins;
        reward.amount = std::max(0, entry.value("amount", 0));
        owed.push_back(std::move(reward));
    }
    return owed;
}

void Wallet::WriteOwed(const std::vector<OwedReward>& owed) {
    json list = json::array();
    for (const OwedReward& r : owed)
        list.push_back({{"id", r.id}, {"currency", static_cast<int>(r.currency)}, {"amount", r.amount}});
    player_.SetLocal(kOwedKey, list.dump());
}

std::vector<std::string> Wallet::Paid() const {
    std::vector<std::string> paid;
    auto list = json::parse(player_.GetLocal(kPaidKey, "[]"), nullptr, false);
    if (!list.is_array()) return paid;
    for (const auto& id : list)
        if (id.is_string()) paid.push_back(id.get<std::string>());
    return paid;
}

void Wallet::RememberPaid(std::string id) {
    std::vector<std::string> paid = Paid();
    paid.push_back(std::move(id));
    if (paid.size() > kPaidMemory) paid.erase(paid.begin(), paid.end() - static_cast<std::ptrdiff_t>(kPaidMemory));
    player_.SetLocal(kPaidKey, json(paid).dump());
}

bool Wallet::WasPaid(std::string_view id) const {
    const auto paid = Paid();
    return std::find(paid.begin(), paid.end(), id) != paid.end();
}

bool Wallet::IsOwed(std::string_view id) const {
    const auto owed = Owed();
    return std::any_of(owed.begin(), owed.end(), [id](const OwedReward& r) { return r.id == id; });
}

bool Wallet::Owe(std::string id, Currency currency, int amount) {
    if (id.empty() || amount < 0 || IsOwed(id) || WasPaid(id)) return false;
    auto owed = Owed();
    owed.push_back({std::move(id), currency, amount});
    WriteOwed(owed);
    return true;
}

void Wallet::Pay(const OwedReward& reward) {
    // Credit, strike and remember in one save: either all three reach the disk or none.
    PlayerData::SaveBatch together(player_);
    auto owed = Owed();
    std::erase_if(owed, [&reward](const OwedReward& r) { return r.id == reward.id; });
    WriteOwed(owed);
    RememberPaid(reward.id);
    Credit(reward.currency, reward.amount);
}

bool Wallet::Settle(std::string_view id) {
    for (const OwedReward& reward : Owed()) {
        if (reward.id != id) continue;
        Pay(reward);
        return true;
    }
    return false;
}

void Wallet::Collect(Currency currency, int amount) {
    for (const OwedReward& reward : Owed()) {
        if (reward.currency == currency && reward.amount == amount) {
            Pay(reward);
            return;
        }
    }
    Credit(currency, amount);
}

int Wallet::SettleAll(std::string_view prefix) {
    int paid = 0;
    for (const OwedReward& reward : Owed()) {
        if (!reward.id.starts_with(prefix)) continue;
        Pay(reward);
        ++paid;
    }
    return paid;
}

bool Wallet::PayOnce(std::string id, Currency currency, int amount) {
    PlayerData::SaveBatch together(player_);
    const std::string key = id;
    if (!Owe(std::move(id), currency, amount)) return false;
    return Settle(key);
}

}  // namespace ludo
