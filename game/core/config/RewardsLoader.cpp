#include "game/core/config/RewardsLoader.h"

#include "game/core/config/Config.h"

namespace ludo {

namespace {

using engine::Status;

Status Fail(const std::string& where, const std::string& what) {
    return Status::InvalidArgument(where.empty() ? what : where + ": " + what);
}

std::string Entry(std::string_view list, std::size_t i) { return std::string(list) + "[" + std::to_string(i) + "]"; }

}  // namespace

Status ReadFortuneWheel(const Json& root, FortuneWheelCatalogue& out) {
    JsonFields top(root, "");
    top.IntIn("TurnCost", out.TurnCost, 1, 1'000'000'000, true);
    const Json* sectors = top.Array("Sectors");
    if (!top.ok()) return top.status();
    const std::size_t count = sectors->size();
    if (count < 2 || 360 % count != 0)
        return Fail("Sectors", "needs a number of sectors that divides 360 (2, 3, 4, 5, 6, 8, 9, 10, 12, ...), has " +
                                   std::to_string(count));
    long long total = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string where = Entry("Sectors", i);
        const Json& entry = (*sectors)[i];
        JsonFields fields(entry, where);
        if (!entry.is_object()) return fields.Fail("must be an object");
        FortuneWheelSector sector;
        std::string reward;
        fields.String("RewardValue", sector.RewardValue, true)
            .IntIn("Probability", sector.Probability, 0, 1'000'000, true)
            .String("reward", reward, true)
            .IntIn("amount", sector.amount, 1, 1'000'000'000, true);
        if (!fields.ok()) return fields.status();
        if (sector.RewardValue.empty()) return Fail(where, "RewardValue must not be empty");
        if (reward == "coins") sector.reward = RewardCardKind::Coins;
        else if (reward == "gems") sector.reward = RewardCardKind::Gems;
        else return Fail(where, "reward \"" + reward + "\" must be coins or gems");
        total += sector.Probability;
        out.Sectors.push_back(std::move(sector));
    }
    if (total <= 0) return Fail("Sectors", "the weights must not all be 0");
    return Status::Ok();
}

Status ReadFreeRewards(const Json& root, Config& config) {
    JsonFields top(root, "");
    const Json* rewards = top.Array("mRewards");
    if (!top.ok()) return top.status();
    if (rewards->size() != 6)
        return Fail("mRewards", "needs 6 amounts (the gift and five ladder steps), has " + std::to_string(rewards->size()));
    std::vector<int> amounts;
    for (std::size_t i = 0; i < rewards->size(); ++i) {
        const Json& v = (*rewards)[i];
        if (!v.is_number_integer() || v.get<long long>() < 1 || v.get<long long>() > 1'000'000'000)
            return Fail(Entry("mRewards", i), "must be a whole number of coins above 0");
        amounts.push_back(v.get<int>());
    }
    int hours = 0, minutes = 0, seconds = 0;
    top.IntIn("adTimerMaxHours", hours, 0, 1000, true)
        .IntIn("adTimerMaxMinutes", minutes, 0, 59, true)
        .IntIn("adTimerMaxSeconds", seconds, 0, 59, true);
    if (!top.ok()) return top.status();
    if (hours == 0 && minutes == 0 && seconds == 0) return Fail("adTimerMaxHours", "the ladder's period must be above 0");
    config.freeRewards.mRewards = std::move(amounts);
    config.adTimerMaxHours = hours;
    config.adTimerMaxMinutes = minutes;
    config.adTimerMaxSeconds = seconds;
    return Status::Ok();
}

Status ReadDailyRewards(const Json& root, std::vector<DailyRewardDay>& out) {
    JsonFields top(root, "");
    const Json* days = top.Array("days");
    if (!top.ok()) return top.status();
    if (days->size() < 2) return Fail("days", "needs at least 2 days, has " + std::to_string(days->size()));
    for (std::size_t i = 0; i < days->size(); ++i) {
        const std::string where = Entry("days", i);
        const Json& entry = (*days)[i];
        JsonFields fields(entry, where);
        if (!entry.is_object()) return fields.Fail("must be an object");
        DailyRewardDay day;
        fields.IntIn("amount", day.amount, 0, 1'000'000'000, true)
            .String("unit", day.unit, true)
            .PictureName("picture", day.picture, true);
        if (!fields.ok()) return fields.status();
        if (day.unit.empty()) return Fail(where, "unit must not be empty");
        if (!day.picture.name.starts_with("rewards/"))
            return Fail(where, "picture \"" + day.picture.name + "\" must start with \"rewards/\"");
        out.push_back(std::move(day));
    }
    return Status::Ok();
}

}  // namespace ludo
