#pragma once

// The fortune wheel's rules on the player's data: spin tokens (PlayerData "FORTUNE_WHEEL_SPIN"), the
// free token every 24 hours, bought spins, and the draw of the sector a spin pays.
//
// A spin takes its token and owes the drawn sector's reward in one save (ids "WHEEL-<n>", n counting
// this device's spins), before the wheel starts turning; the wallet pays it when the coins land.
// So an app killed while the wheel turns has spent the token and still owes the reward, which the
// next wallet display pays: exactly once, whatever the moment of the kill.
//
// The next free token's time is the device's UTC time in ticks under "FORTUNE_WHEEL_LAST_FREE_TIME"
// (the name is historical: it holds when the next free token is due). A free token is granted only
// while none is held, together with the next due time, in one save.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/time/WallClock.h"
#include "game/account/PlayerData.h"
#include "game/core/config/Rewards.h"
#include "game/economy/RewardClock.h"
#include "game/economy/Wallet.h"
#include "game/match/Random.h"

namespace ludo {

inline constexpr std::int64_t kFreeSpinInterval = 24 * kTicksPerHour;

// The sector a spin lands on: r drawn uniformly from 1 to the sum of the weights (both included),
// the first sector whose running sum reaches r. Sectors of weight 0 are never drawn. -1 without a
// positive weight.
int DrawSector(const std::vector<FortuneWheelSector>& sectors, match::RandomSource& random);

// Degrees between two sectors' centres: 360 / count in whole degrees.
int SectorStep(int count);
// The wheel's turn (degrees, clockwise) at which sector i sits under the pointer at the top: the
// sectors are laid out counter-clockwise from the top, sector i at i × step.
int SectorAngle(int index, int count);
// The sector under the pointer when the wheel has turned `angle` degrees clockwise.
int SectorUnderPointer(double angle, int count);
// Where a spin stops: five whole turns past the sector's angle, plus an offset inside the sector
// (offsetFraction from -0.5 to 0.5 of a sector; kept within ±0.35 so the pointer never sits on a line).
double FinalAngle(int sector, int count, double offsetFraction);
// The turning curve: x³ (x (6x − 15) + 10), from 0 at x = 0 to 1 at x = 1, flat at both ends.
double SpinEase(double x);
inline constexpr double kSpinSeconds = 3.5;

struct WheelSpin {
    std::string rewardId;  // owed in the wallet until the flight lands
    int sector = 0;
    Currency currency = Currency::Coins;
    int amount = 0;
};

class FortuneWheel {
public:
    FortuneWheel(PlayerData& player, const FortuneWheelCatalogue& catalogue, const engine::WallClock& clock)
        : player_(player), catalogue_(catalogue), clock_(clock) {}

    static constexpr std::string_view kSpinCountKey = "WHEEL_SPIN_COUNT";

    int Spins() const;
    // When the next free token is due; stores now when the key is missing (the first token is free
    // at once) and pulls a time more than 24 h ahead (a clock set back) to now + 24 h.
    std::int64_t NextFreeTicks();
    // Nothing held and the free token due.
    bool FreeDue();
    RewardWait TimeToFree();
    // Grants the free token when due: Spins + 1 and the next due time now + 24 h, in one save.
    bool GrantFreeWhenDue();

    // Takes a token and owes the drawn sector's reward, in one save. Nothing without a token.
    std::optional<WheelSpin> StartSpin(match::RandomSource& random);

    enum class Buy { Bought, NotEnoughCoins };
    // TurnCost coins for one token, taken and given in one save; a shortfall changes nothing.
    Buy BuySpin();
    // The token of a watched ad.
    void AddAdSpin();

private:
    void SetSpins(int spins);
    PlayerData& player_;
    const FortuneWheelCatalogue& catalogue_;
    const engine::WallClock& clock_;
};

}  // namespace ludo
