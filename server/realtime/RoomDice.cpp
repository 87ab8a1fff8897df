#include "server/realtime/RoomDice.h"

#include <algorithm>

namespace ludo::server {

namespace fair = match::fair;

RoomDice::RoomDice(std::string room, std::string seed) : room_(std::move(room)) { NextMatch(std::move(seed)); }

void RoomDice::NextMatch(std::string seed) {
    if (!hash_.empty()) ++match_;
    seed_ = std::move(seed);
    hash_ = fair::SeedHash(seed_);
    contributions_.clear();
    key_.reset();
    rolls_.clear();
    asked_.clear();
    members_.clear();
    revealed_ = false;
}

std::optional<std::string> RoomDice::Contribute(const std::string& userId, std::string_view value) {
    if (!fair::IsSecretText(value)) return std::string("invalid_field");
    if (key_ || revealed_) return std::string("late_contribution");
    if (std::any_of(contributions_.begin(), contributions_.end(), [&](const auto& c) { return c.playerId == userId; }))
        return std::string("already_contributed");
    contributions_.push_back({userId, std::string(value)});
    members_.insert(userId);
    return std::nullopt;
}

std::optional<int> RoomDice::Draw(const std::string& seat) {
    if (revealed_) return std::nullopt;
    if (!key_) key_ = fair::DiceKey::Make(seed_, contributions_);
    const int value = key_->Roll(rolls_.size());
    rolls_.push_back({seat, value});
    return value;
}

bool RoomDice::AskReveal(const std::string& userId, const std::vector<std::string>& present) {
    if (revealed_) return false;
    asked_.insert(userId);
    members_.insert(userId);
    revealed_ = std::all_of(present.begin(), present.end(), [&](const std::string& id) { return asked_.count(id) > 0; });
    return revealed_;
}

Json RoomDice::CommitFrame() const { return {{"t", "dice_commit"}, {"match", match_}, {"hash", hash_}}; }

Json RoomDice::ContributionFrame(const fair::Contribution& c) const {
    return {{"t", "dice_contribution"}, {"match", match_}, {"user_id", c.playerId}, {"value", c.value}};
}

namespace {
Json ContributionsJson(const std::vector<fair::Contribution>& contributions) {
    Json list = Json::array();
    for (const auto& c : contributions) list.push_back({{"user_id", c.playerId}, {"value", c.value}});
    return list;
}
}  // namespace

Json RoomDice::RevealFrame() const {
    return {{"t", "dice_revealed"}, {"match", match_},  {"hash", hash_},
            {"seed", seed_},        {"rolls", rolls_.size()}, {"contributions", ContributionsJson(contributions_)}};
}

Json RoomDice::State() const {
    Json state = {{"match", match_},
                  {"hash", hash_},
                  {"rolls", rolls_.size()},
                  {"contributions", ContributionsJson(contributions_)},
                  {"open", !key_ && !revealed_}};
    if (revealed_) state["seed"] = seed_;
    return state;
}

Json DiceRecordJson(const DiceRecord& record) {
    Json rolls = Json::array();
    for (const auto& r : record.rolls) rolls.push_back({{"seat", r.seat}, {"value", r.value}});
    return {{"room", record.room},
            {"match", record.match},
            {"hash", record.hash},
            {"seed", record.seed},
            {"contributions", ContributionsJson(record.contributions)},
            {"rolls", rolls}};
}

DiceRecord RoomDice::Record() const {
    DiceRecord r{room_, match_, hash_, revealed_ ? seed_ : std::string(), contributions_, rolls_, {}};
    r.members.assign(members_.begin(), members_.end());
    return r;
}

}  // namespace ludo::server
