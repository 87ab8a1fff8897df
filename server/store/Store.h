#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "server/core/PushRecord.h"
#include "server/core/Result.h"

namespace ludo::server {

// One user-data record: a text value, whether other players may read it, and when it was last
// written (UTC milliseconds).
struct UserRecord {
    std::string value;
    bool isPublic = true;
    std::int64_t updatedAt = 0;
};
using UserData = std::map<std::string, UserRecord>;

struct Identity {
    std::string accountId;
    std::string secretHash;  // Argon2id hash of the device secret or password; empty for providers
};

// A session made with a new account.
struct NewSession {
    std::string tokenHash;
    std::int64_t expiresAt = 0;
};

struct AccountInfo {
    std::string id;
    std::string displayName;
    std::string country;
    std::int64_t createdAt = 0;
    std::int64_t lastLogin = 0;
};

struct AchievementState {
    std::string id;
    double progress = 0;
    bool unlocked = false;
    std::int64_t updatedAt = 0;
};

struct ScoreEntry {
    std::string accountId;
    std::string displayName;
    std::int64_t score = 0;
    std::int64_t rank = 0;  // 1 for the best score
};

// A store purchase whose receipt the server verified.
struct PurchaseRecord {
    std::string transactionId;
    std::string accountId;
    std::string productId;
    std::int64_t purchasedAt = 0;  // the receipt's time (UTC milliseconds)
    std::int64_t recordedAt = 0;
};

// The record RecordPurchase kept, and whether this call's insert was the one that kept it.
struct KeptPurchase {
    PurchaseRecord record;
    bool inserted = false;
};

// Something of value sent to one player (a friend's gift, an invitation's reward), kept so that
// it is collected once: by the first device of its target that claims it.
struct GiftRecord {
    std::string id;
    std::string senderId;
    std::string targetId;
    std::string kind;  // "SEND_GIFT", "INVITE_REWARD"
    std::int64_t createdAt = 0;
    std::string claimedBy;  // the claiming device, "" while unclaimed
    std::int64_t claimedAt = 0;
};

struct AnalyticsEvent {
    std::string name;
    std::string params;  // JSON text
    std::int64_t clientTime = 0;
};

// The server's durable state. Every operation is atomic: it happens completely or, when it
// returns an error, not at all. When an operation returns, its writes are committed durably.
// Implementations are thread-safe.
class Store {
public:
    virtual ~Store() = default;

    // Accounts and logins. `provider` is "custom", "email", "facebook", "apple" or "google".
    virtual Result<std::optional<Identity>> FindIdentity(const std::string& provider, const std::string& subject) = 0;
    // Creates a new account with this identity, its display name and its first session, in one
    // step; when the identity appeared meanwhile (a racing login), returns the existing one with
    // created = false and stores nothing.
    struct Created {
        Identity identity;
        bool created = false;
    };
    virtual Result<Created> CreateAccount(const std::string& provider, const std::string& subject,
                                          const std::string& secretHash, const std::string& newAccountId,
                                          const std::string& country, const std::string& displayName, std::int64_t now,
                                          const NewSession& session) = 0;
    virtual Status SetIdentitySecret(const std::string& accountId, const std::string& provider,
                                     const std::string& secretHash) = 0;
    virtual Result<std::optional<std::string>> FindSubject(const std::string& accountId, const std::string& provider) = 0;
    virtual Result<std::optional<AccountInfo>> GetAccount(const std::string& accountId) = 0;
    virtual Status SetDisplayName(const std::string& accountId, const std::string& name) = 0;

    // Sessions are looked up by the hash of their token; the token itself is never stored.
    // PutSession is a login: the session, and the account's last login (and country, when
    // known), in one step.
    virtual Status PutSession(const std::string& tokenHash, const std::string& accountId, std::int64_t now,
                              std::int64_t expiresAt, const std::string& country) = 0;
    virtual Result<std::optional<std::string>> FindSession(const std::string& tokenHash, std::int64_t now) = 0;
    virtual Status DeleteSession(const std::string& tokenHash) = 0;
    virtual Status DeleteSessionsOf(const std::string& accountId) = 0;

    // User data. `keys` empty means all keys; `publicOnly` hides private records.
    virtual Result<UserData> GetUserData(const std::string& accountId, bool publicOnly,
                                         const std::vector<std::string>& keys) = 0;
    // Writes the records in one step; refused (too_many_keys) when the account would then keep
    // more than `maxKeys` keys.
    virtual Status PutUserData(const std::string& accountId, const UserData& records, std::size_t maxKeys) = 0;

    // Friends: one direction per call ("a keeps b in its list").
    virtual Status AddFriend(const std::string& accountId, const std::string& friendId, std::int64_t now) = 0;
    virtual Result<bool> RemoveFriend(const std::string& accountId, const std::string& friendId) = 0;
    virtual Result<std::vector<std::string>> ListFriends(const std::string& accountId) = 0;

    // Push: device tokens, and messages kept until delivered and acknowledged, or expired.
    virtual Status RegisterDevice(const std::string& accountId, const std::string& platform,
                                  const std::string& token, std::int64_t now) = 0;
    // Refused (429 "inbox_full") when the account already keeps `maxKept` messages.
    virtual Result<std::int64_t> EnqueuePush(const std::string& accountId, const std::string& payload,
                                             std::int64_t now, std::int64_t expiresAt, std::size_t maxKept) = 0;
    virtual Result<std::vector<StoredPush>> PendingPush(const std::string& accountId, std::int64_t now,
                                                        std::size_t limit) = 0;
    virtual Status AckPush(const std::string& accountId, const std::vector<std::int64_t>& ids) = 0;
    virtual Result<std::int64_t> PurgeExpired(std::int64_t now) = 0;

    // Password recovery tokens (hashed). FindReset names the account of a valid token without
    // using it; ResetPassword uses it: in one step it sets the e-mail login's new secret, ends
    // every reset token and every session of the account, and names the account (nothing when
    // the token is unknown, used or expired).
    virtual Status PutReset(const std::string& tokenHash, const std::string& accountId, std::int64_t expiresAt) = 0;
    virtual Result<std::optional<std::string>> FindReset(const std::string& tokenHash, std::int64_t now) = 0;
    virtual Result<std::optional<std::string>> ResetPassword(const std::string& tokenHash, std::int64_t now,
                                                             const std::string& secretHash) = 0;

    // Achievements and leaderboards. `unlockAt`: progress that unlocks (0: steps never unlock,
    // negative: unlock now).
    virtual Result<AchievementState> IncrementAchievement(const std::string& accountId, const std::string& id,
                                                          double steps, double unlockAt, std::int64_t now) = 0;
    virtual Result<std::vector<AchievementState>> ListAchievements(const std::string& accountId) = 0;
    // Keeps the best score; returns it.
    virtual Result<std::int64_t> SubmitScore(const std::string& board, const std::string& accountId,
                                             std::int64_t score, std::int64_t now) = 0;
    virtual Result<std::vector<ScoreEntry>> TopScores(const std::string& board, std::size_t n) = 0;
    virtual Result<std::optional<ScoreEntry>> RankOf(const std::string& board, const std::string& accountId) = 0;

    virtual Status AddAnalytics(const std::string& accountId, const std::vector<AnalyticsEvent>& events,
                                std::int64_t now) = 0;

    // Purchases. RecordPurchase keeps the first record of a transaction and returns whichever
    // record is kept: the caller's own when it was new (inserted), the earlier one (maybe another
    // account's) when the transaction was recorded before.
    virtual Result<KeptPurchase> RecordPurchase(const PurchaseRecord& record) = 0;
    virtual Result<std::vector<PurchaseRecord>> ListPurchases(const std::string& accountId) = 0;

    // Gifts. ClaimGift gives the gift to `device` when nobody claimed it yet and returns the record
    // as kept (claimedBy names whichever device holds it); nothing when the target has no such gift.
    virtual Status RecordGifts(const std::vector<GiftRecord>& gifts) = 0;
    virtual Result<std::optional<GiftRecord>> ClaimGift(const std::string& giftId, const std::string& targetId,
                                                        const std::string& device, std::int64_t now) = 0;
    // An invitation redeemed by `invitee`: in one step the invitation, the inviter's reward
    // (`reward`, a gift) and the friendship both ways. False, and nothing stored, when the invitee
    // redeemed an invitation before.
    virtual Result<bool> RedeemInvitation(const std::string& invitee, const std::string& inviter,
                                          const GiftRecord& reward, std::int64_t now) = 0;
    // The dice of a finished online match (its record as JSON text), under its seed's hash, for
    // the members named. Kept once: a second call for the same hash changes nothing.
    virtual Status KeepDiceRecord(const std::string& seedHash, const std::string& record,
                                  const std::vector<std::string>& members, std::int64_t now) = 0;
    // The record, when `accountId` was a member of that match.
    virtual Result<std::optional<std::string>> FindDiceRecord(const std::string& seedHash, const std::string& accountId) = 0;

    // A named server secret: returned when stored, otherwise `fresh` is stored and returned.
    virtual Result<std::string> GetOrCreateSecret(const std::string& name, const std::string& fresh) = 0;
};

}  // namespace ludo::server
