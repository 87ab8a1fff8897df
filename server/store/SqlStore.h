#pragma once

#include <memory>

#include "server/store/ConnectionPool.h"
#include "server/store/Store.h"

namespace ludo::server {

// The Store on an SQL database; the same statements serve SQLite and PostgreSQL.
class SqlStore final : public Store {
public:
    // Takes ownership of the pool, which lives as long as the store. The pointer must not be null,
    // because the operations dereference it without a check.
    explicit SqlStore(std::unique_ptr<ConnectionPool> pool) : pool_(std::move(pool)) {}

    // Applies the schema migrations.
    Status Migrate();

    Result<std::optional<Identity>> FindIdentity(const std::string& provider, const std::string& subject) override;
    Result<Created> CreateAccount(const std::string& provider, const std::string& subject, const std::string& secretHash,
                                  const std::string& newAccountId, const std::string& country,
                                  const std::string& displayName, std::int64_t now, const NewSession& session) override;
    Status SetIdentitySecret(const std::string& accountId, const std::string& provider,
                             const std::string& secretHash) override;
    Result<std::optional<std::string>> FindSubject(const std::string& accountId, const std::string& provider) override;
    Result<std::optional<AccountInfo>> GetAccount(const std::string& accountId) override;
    Status SetDisplayName(const std::string& accountId, const std::string& name) override;

    Status PutSession(const std::string& tokenHash, const std::string& accountId, std::int64_t now,
                      std::int64_t expiresAt, const std::string& country) override;
    Result<std::optional<std::string>> FindSession(const std::string& tokenHash, std::int64_t now) override;
    Status DeleteSession(const std::string& tokenHash) override;
    Status DeleteSessionsOf(const std::string& accountId) override;

    Result<UserData> GetUserData(const std::string& accountId, bool publicOnly,
                                 const std::vector<std::string>& keys) override;
    Status PutUserData(const std::string& accountId, const UserData& records, std::size_t maxKeys) override;

    Status AddFriend(const std::string& accountId, const std::string& friendId, std::int64_t now) override;
    // True if an entry was removed, false if there was none.
    Result<bool> RemoveFriend(const std::string& accountId, const std::string& friendId) override;
    Result<std::vector<std::string>> ListFriends(const std::string& accountId) override;

    Status RegisterDevice(const std::string& accountId, const std::string& platform, const std::string& token,
                          std::int64_t now) override;
    Result<std::int64_t> EnqueuePush(const std::string& accountId, const std::string& payload, std::int64_t now,
                                     std::int64_t expiresAt, std::size_t maxKept) override;
    Result<std::vector<StoredPush>> PendingPush(const std::string& accountId, std::int64_t now,
                                                std::size_t limit) override;
    Status AckPush(const std::string& accountId, const std::vector<std::int64_t>& ids) override;
    Result<std::int64_t> PurgeExpired(std::int64_t now) override;

    Status PutReset(const std::string& tokenHash, const std::string& accountId, std::int64_t expiresAt) override;
    Result<std::optional<std::string>> FindReset(const std::string& tokenHash, std::int64_t now) override;
    Result<std::optional<std::string>> ResetPassword(const std::string& tokenHash, std::int64_t now,
                                                     const std::string& secretHash) override;

    // Returns the state after the change, with `now` as its update time.
    Result<AchievementState> IncrementAchievement(const std::string& accountId, const std::string& id, double steps,
                                                  double unlockAt, std::int64_t now) override;
    Result<std::vector<AchievementState>> ListAchievements(const std::string& accountId) override;
    Result<std::int64_t> SubmitScore(const std::string& board, const std::string& accountId, std::int64_t score,
                                     std::int64_t now) override;
    // At most `n` entries, best first, with ranks counted from 1.
    Result<std::vector<ScoreEntry>> TopScores(const std::string& board, std::size_t n) override;
    Result<std::optional<ScoreEntry>> RankOf(const std::string& board, const std::string& accountId) override;

    Status AddAnalytics(const std::string& accountId, const std::vector<AnalyticsEvent>& events,
                        std::int64_t now) override;
    Result<KeptPurchase> RecordPurchase(const PurchaseRecord& record) override;
    Result<std::vector<PurchaseRecord>> ListPurchases(const std::string& accountId) override;
    Status RecordGifts(const std::vector<GiftRecord>& gifts) override;
    Result<std::optional<GiftRecord>> ClaimGift(const std::string& giftId, const std::string& targetId,
                                                const std::string& device, std::int64_t now) override;
    Result<bool> RedeemInvitation(const std::string& invitee, const std::string& inviter, const GiftRecord& reward,
                                  std::int64_t now) override;
    Status KeepDiceRecord(const std::string& seedHash, const std::string& record,
                          const std::vector<std::string>& members, std::int64_t now) override;
    Result<std::optional<std::string>> FindDiceRecord(const std::string& seedHash, const std::string& accountId) override;
    Result<std::string> GetOrCreateSecret(const std::string& name, const std::string& fresh) override;

private:
    // One statement on a pooled connection, outside any explicit transaction.
    Result<SqlResult> Run(std::string_view sql, const std::vector<SqlValue>& params);
    // Like Run, for statements where only success or failure matters.
    Status RunStatus(std::string_view sql, const std::vector<SqlValue>& params);

    // The only member. Connections are used inside callbacks given to the pool and must not be
    // kept after the callback returns.
    std::unique_ptr<ConnectionPool> pool_;
};

}  // namespace ludo::server
