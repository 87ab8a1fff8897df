#pragma once

// Collecting what friends send: a gift of the inbox and the reward for a friend who came through
// an invitation. Both are money, granted exactly once:
//
// - The backend keeps every gift under an id and gives it to the first device of its player that
//   claims it; that device may claim it again (an answer lost, a kill before the grant) and is told
//   again that it is its own, every other device is told it is taken (two devices, one push).
// - The grant, the id joining "GRANTED_GIFTS" and the inbox entry leaving are one save, so a kill
//   leaves either the entry (collected again: claimed again, granted then) or the grant.
// - An invitation's reward arrives as a push that is acknowledged once handled; its id is saved
//   under "PENDING_GIFT_CLAIMS" before that, and claimed from there until granted.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/account/PlayerData.h"
#include "game/account/Social.h"
#include "game/core/config/RewardCards.h"
#include "game/match/Random.h"

namespace ludo {

class Config;
class PushManager;
class Wallet;
namespace services {
class BackendService;
}

struct GiftReward {
    RewardCardKind kind = RewardCardKind::Gems;
    int skinId = -1;     // dice and pawn cards: the skin that gained
    int pieces = 0;
    int piecesBefore = 0;
    int amount = 0;      // coin and gem cards
    std::string owedId;  // coin and gem cards: the wallet entry the card's flight pays
};

enum class CollectOutcome {
    Granted,             // granted now
    AlreadyGranted,      // this device granted it before
    TakenElsewhere,      // another device of the player collected it
    Unknown,             // the backend has no such gift for this player
    Failed,              // no answer (offline, server error): nothing changed, try again later
};

class GiftCollector {
public:
    static constexpr std::string_view kPendingKey = "PENDING_GIFT_CLAIMS";
    static constexpr std::string_view kDeviceKey = "GIFT_DEVICE_ID";
    // The card a gift reveals: the second reward-card template.
    static constexpr int kGiftCardTemplate = 1;

    // `config`: the catalogues, asked for when a card is drawn (they load after the app starts).
    GiftCollector(PlayerData& player, std::function<const Config*()> config, services::BackendService* backend,
                  PushManager* inbox, match::RandomSource& random);

    using Done = std::function<void(CollectOutcome, std::optional<GiftReward>)>;
    // The gift of an inbox entry; the entry leaves the inbox unless the answer failed.
    void Collect(const InboxMessage& entry, Done done);
    // The free card a rewarded ad adds to a collected gift: granted once per gift.
    std::optional<GiftReward> GrantFreeCard(const std::string& giftId);
    // An invitation's reward: kept pending at once, then claimed and granted (coins).
    void CollectInviteReward(const std::string& giftId, std::function<void(CollectOutcome)> done = {});
    // Claims every reward a killed or offline run left pending.
    void ResumePending();

    // This install's own id, made once; tells the backend which device claims.
    std::string DeviceId();
    bool Granted(const std::string& giftId) const;
    std::vector<std::string> Pending() const;

    // Draws the gift card's reward and grants it (pieces added, coins and gems owed under owedId).
    GiftReward Grant(const std::string& owedId);

private:
    void RemoveEntry(const InboxMessage& entry);
    void MarkGranted(const std::string& giftId);
    void SetPending(const std::vector<std::string>& ids);

    PlayerData& player_;
    std::function<const Config*()> config_;
    services::BackendService* backend_;
    PushManager* inbox_;
    match::RandomSource& random_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

public:
    ~GiftCollector() { *alive_ = false; }
};

}  // namespace ludo
