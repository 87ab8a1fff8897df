#include "game/social/GiftCollector.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <random>

#include "game/account/StoredKeys.h"
#include "game/account/login/PushManager.h"
#include "game/core/config/Config.h"
#include "game/economy/Wallet.h"
#include "services/backend/BackendService.h"

namespace ludo {

GiftCollector::GiftCollector(PlayerData& player, std::function<const Config*()> config,
                             services::BackendService* backend, PushManager* inbox, match::RandomSource& random)
    : player_(player), config_(std::move(config)), backend_(backend), inbox_(inbox), random_(random) {}

std::string GiftCollector::DeviceId() {
    std::string id = player_.GetLocal(kDeviceKey);
    if (!id.empty()) return id;
    std::random_device rd;
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (int i = 0; i < 32; ++i) id += kHex[rd() % 16];
    player_.SetLocal(kDeviceKey, id);
    return id;
}

bool GiftCollector::Granted(const std::string& giftId) const {
    const auto ids = ReadGrantedGifts(player_.GetLocal(kGrantedGiftsKey, "[]"));
    return std::find(ids.begin(), ids.end(), giftId) != ids.end();
}

void GiftCollector::MarkGranted(const std::string& giftId) {
    auto ids = ReadGrantedGifts(player_.GetLocal(kGrantedGiftsKey, "[]"));
    ids.push_back(giftId);
    player_.SetLocal(kGrantedGiftsKey, WriteGrantedGifts(ids));
}

std::vector<std::string> GiftCollector::Pending() const {
    return ReadGrantedGifts(player_.GetLocal(kPendingKey, "[]"));
}

void GiftCollector::SetPending(const std::vector<std::string>& ids) {
    player_.SetLocal(kPendingKey, WriteGrantedGifts(ids));
}

void GiftCollector::RemoveEntry(const InboxMessage& entry) {
    if (!inbox_) return;
    auto& list = inbox_->mMessageList;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const InboxMessage& m) { return m.Id == entry.Id; }),
               list.end());
    player_.SetLocal(StoredKeys::INBOX_KEY, WriteInbox(list));
}

namespace {

// Two to four pieces of a skin drawn from the whole list (dice or pawns).
template <typename Skin>
void GrantPieces(std::vector<Skin>& skins, GiftReward& card, match::RandomSource& random) {
    if (skins.empty()) return;
    Skin& s = skins[static_cast<std::size_t>(random.Range(0, static_cast<int>(skins.size())))];
    card.skinId = s.id;
    card.pieces = random.Range(2, 5);
    card.piecesBefore = s.mPiecesCount;
    s.mPiecesCount += card.pieces;
}

}  // namespace

GiftReward GiftCollector::Grant(const std::string& owedId) {
    GiftReward card;
    const Config* config = config_ ? config_() : nullptr;
    if (config && config->mAllCards.size() > static_cast<std::size_t>(kGiftCardTemplate))
        card.kind = config->mAllCards[kGiftCardTemplate].kind;
    if (!config && (card.kind == RewardCardKind::Dice || card.kind == RewardCardKind::Pawn)) card.kind = RewardCardKind::Gems;
    Wallet wallet(player_);
    switch (card.kind) {
        case RewardCardKind::Dice:
            GrantPieces(player_.DicesList(config->customDices), card, random_);
            player_.UpdateDice();
            break;
        case RewardCardKind::Pawn:
            GrantPieces(player_.PawnsList(config->customPawns), card, random_);
            player_.UpdatePawn();
            break;
        case RewardCardKind::Coins:
        case RewardCardKind::Free:
            card.kind = RewardCardKind::Coins;
            card.amount = 50;
            card.owedId = owedId;
            wallet.Owe(owedId, Currency::Coins, card.amount);
            break;
        case RewardCardKind::Gems:
            card.amount = random_.Range(5, 30);
            card.owedId = owedId;
            wallet.Owe(owedId, Currency::Gems, card.amount);
            break;
    }
    return card;
}

void GiftCollector::Collect(const InboxMessage& entry, Done done) {
    auto finish = [done](CollectOutcome o, std::optional<GiftReward> r = std::nullopt) {
        if (done) done(o, std::move(r));
    };
    if (entry.mGiftId.empty()) {
        // An entry without the backend's id cannot be claimed: it grants nothing.
        PlayerData::SaveBatch batch(player_);
        RemoveEntry(entry);
        return finish(CollectOutcome::Unknown);
    }
    if (Granted(entry.mGiftId)) {
        PlayerData::SaveBatch batch(player_);
        RemoveEntry(entry);
        return finish(CollectOutcome::AlreadyGranted);
    }
    if (!backend_) return finish(CollectOutcome::Failed);
    const std::string device = DeviceId();
    backend_->ClaimGift(entry.mGiftId, device,
                        [this, entry, finish, alive = std::weak_ptr<bool>(alive_)](
                            engine::StatusOr<services::GiftClaim> claim) {
                            if (!alive.lock()) return;
                            if (!claim.ok()) {
                                spdlog::warn("Collecting gift {}: {}", entry.mGiftId, claim.status().ToString());
                                if (claim.status().code() == engine::StatusCode::kRejected) {
                                    PlayerData::SaveBatch batch(player_);
                                    RemoveEntry(entry);
                                    return finish(CollectOutcome::Unknown);
                                }
                                return finish(CollectOutcome::Failed);
                            }
                            PlayerData::SaveBatch batch(player_);
                            RemoveEntry(entry);
                            if (!claim->granted) return finish(CollectOutcome::TakenElsewhere);
                            // A second answer for the same gift (two taps) finds it granted.
                            if (Granted(entry.mGiftId)) return finish(CollectOutcome::AlreadyGranted);
                            GiftReward reward = Grant("GIFT-" + entry.mGiftId);
                            MarkGranted(entry.mGiftId);
                            finish(CollectOutcome::Granted, std::move(reward));
                        });
}

std::optional<GiftReward> GiftCollector::GrantFreeCard(const std::string& giftId) {
    const std::string id = giftId + "#free";
    if (giftId.empty() || Granted(id)) return std::nullopt;
    PlayerData::SaveBatch batch(player_);
    GiftReward reward = Grant("GIFT-" + id);
    MarkGranted(id);
    return reward;
}

void GiftCollector::CollectInviteReward(const std::string& giftId, std::function<void(CollectOutcome)> done) {
    auto finish = [done](CollectOutcome o) {
        if (done) done(o);
    };
    if (Granted(giftId)) return finish(CollectOutcome::AlreadyGranted);
    auto pending = Pending();
    if (std::find(pending.begin(), pending.end(), giftId) == pending.end()) {
        pending.push_back(giftId);
        SetPending(pending);  // saved before the push is acknowledged
    }
    if (!backend_) return finish(CollectOutcome::Failed);
    backend_->ClaimGift(giftId, DeviceId(),
                        [this, giftId, finish, alive = std::weak_ptr<bool>(alive_)](
                            engine::StatusOr<services::GiftClaim> claim) {
                            if (!alive.lock()) return;
                            if (!claim.ok() && claim.status().code() != engine::StatusCode::kRejected) {
                                spdlog::warn("Invitation reward {}: {}", giftId, claim.status().ToString());
                                return finish(CollectOutcome::Failed);
                            }
                            PlayerData::SaveBatch batch(player_);
                            auto left = Pending();
                            left.erase(std::remove(left.begin(), left.end(), giftId), left.end());
                            SetPending(left);
                            if (!claim.ok()) return finish(CollectOutcome::Unknown);
                            if (!claim->granted || claim->kind != "INVITE_REWARD")
                                return finish(CollectOutcome::TakenElsewhere);
                            if (Granted(giftId)) return finish(CollectOutcome::AlreadyGranted);
                            Wallet(player_).PayOnce("INVITE-" + giftId, Currency::Coins,
                                                    Config::rewardCoinsForFriendInvite);
                            MarkGranted(giftId);
                            finish(CollectOutcome::Granted);
                        });
}

void GiftCollector::ResumePending() {
    for (const auto& id : Pending()) CollectInviteReward(id);
}

}  // namespace ludo
