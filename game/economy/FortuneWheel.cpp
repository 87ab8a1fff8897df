#include "game/economy/FortuneWheel.h"

#include <algorithm>
#include <cmath>

namespace ludo {

int DrawSector(const std::vector<FortuneWheelSector>& sectors, match::RandomSource& random) {
    long long total = 0;
    for (const auto& s : sectors) total += std::max(0, s.Probability);
    if (total <= 0 || total >= (1LL << 31) - 1) return -1;
    const int r = random.Range(1, static_cast<int>(total) + 1);
    long long sum = 0;
    for (std::size_t i = 0; i < sectors.size(); ++i) {
        sum += std::max(0, sectors[i].Probability);
        if (sum >= r) return static_cast<int>(i);
    }
    return -1;
}

int SectorStep(int count) { return count > 0 ? 360 / count : 360; }

int SectorAngle(int index, int count) { return index * SectorStep(count); }

int SectorUnderPointer(double angle, int count) {
    if (count <= 0) return -1;
    const double step = SectorStep(count);
    double a = std::fmod(angle, 360.0);
    if (a < 0) a += 360.0;
    return static_cast<int>(std::floor(a / step + 0.5)) % count;
}

double FinalAngle(int sector, int count, double offsetFraction) {
    const double offset = std::clamp(offsetFraction, -0.35, 0.35) * SectorStep(count);
    return SectorAngle(sector, count) + 1800.0 + offset;
}

double SpinEase(double x) {
    x = std::clamp(x, 0.0, 1.0);
    return x * x * x * (x * (6 * x - 15) + 10);
}

int FortuneWheel::Spins() const {
    return std::max(0, ParseDecimalInt(player_.GetLocal(StoredKeys::FORTUNE_WHEEL_SPIN_KEY, "")).value_or(
                           ParseDecimalInt(player_.GetKeyValue(StoredKeys::FORTUNE_WHEEL_SPIN_KEY)).value_or(0)));
}

void FortuneWheel::SetSpins(int spins) {
    player_.UpdateOrAddUserData(StoredKeys::FORTUNE_WHEEL_SPIN_KEY, std::to_string(std::max(0, spins)));
}

std::int64_t FortuneWheel::NextFreeTicks() {
    const std::int64_t now = clock_.UtcTicks();
    const auto stored = ParseTicks(player_.GetKeyValue(StoredKeys::FORTUNE_WHEEL_LAST_FREE_TIME_KEY));
    if (!stored) {
        player_.UpdateOrAddUserData(StoredKeys::FORTUNE_WHEEL_LAST_FREE_TIME_KEY, std::to_string(now));
        return now;
    }
    if (*stored > now + kFreeSpinInterval) {
        player_.UpdateOrAddUserData(StoredKeys::FORTUNE_WHEEL_LAST_FREE_TIME_KEY,
                                    std::to_string(now + kFreeSpinInterval));
        return now + kFreeSpinInterval;
    }
    return *stored;
}

bool FortuneWheel::FreeDue() { return Spins() == 0 && NextFreeTicks() <= clock_.UtcTicks(); }

RewardWait FortuneWheel::TimeToFree() { return WaitUntil(clock_.UtcTicks(), NextFreeTicks()); }

bool FortuneWheel::GrantFreeWhenDue() {
    if (!FreeDue()) return false;
    PlayerData::SaveBatch together(player_);
    SetSpins(Spins() + 1);
    player_.UpdateOrAddUserData(StoredKeys::FORTUNE_WHEEL_LAST_FREE_TIME_KEY,
                                std::to_string(clock_.UtcTicks() + kFreeSpinInterval));
    return true;
}

std::optional<WheelSpin> FortuneWheel::StartSpin(match::RandomSource& random) {
    const int spins = Spins();
    if (spins <= 0) return std::nullopt;
    const int sector = DrawSector(catalogue_.Sectors, random);
    if (sector < 0) return std::nullopt;
    const FortuneWheelSector& s = catalogue_.Sectors[static_cast<std::size_t>(sector)];
    PlayerData::SaveBatch together(player_);
    const int n = ParseDecimalInt(player_.GetLocal(kSpinCountKey, "0")).value_or(0) + 1;
    WheelSpin spin;
    spin.rewardId = "WHEEL-" + std::to_string(n);
    spin.sector = sector;
    spin.currency = s.reward == RewardCardKind::Gems ? Currency::Gems : Currency::Coins;
    spin.amount = s.amount;
    player_.SetLocal(kSpinCountKey, std::to_string(n));
    SetSpins(spins - 1);
    Wallet(player_).Owe(spin.rewardId, spin.currency, spin.amount);
    return spin;
}

FortuneWheel::Buy FortuneWheel::BuySpin() {
    PlayerData::SaveBatch together(player_);
    if (!Wallet(player_).Spend(Currency::Coins, catalogue_.TurnCost)) return Buy::NotEnoughCoins;
    SetSpins(Spins() + 1);
    return Buy::Bought;
}

void FortuneWheel::AddAdSpin() { SetSpins(Spins() + 1); }

}  // namespace ludo
