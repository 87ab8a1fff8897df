#include "server/store/SqlStore.h"

#include "server/store/Migrations.h"

namespace ludo::server {

namespace {
using V = std::vector<SqlValue>;
// Makes the value an integer SqlValue before it enters a parameter list. The int from a flag
// expression such as `isPublic ? 1 : 0` widens to 64 bits here and is bound as an integer.
SqlValue I(std::int64_t v) { return v; }
}  // namespace

Status SqlStore::Migrate() {
    // The qualified name is needed: inside this class a plain Migrate would find the member
    // function, which hides the free function that takes a connection.
    return pool_->With<Unit>([](SqlConnection& c) { return ludo::server::Migrate(c); });
}

// The rows come back as owned values in SqlResult, so callers can read them after the connection
// has gone back to the pool.
Result<SqlResult> SqlStore::Run(std::string_view sql, const std::vector<SqlValue>& params) {
    return pool_->With<SqlResult>([&](SqlConnection& c) { return c.Exec(sql, params); });
}

// Drops rows and the affected count. An UPDATE or DELETE that matches nothing therefore still
// returns Ok; a caller that must know uses Run and reads `affected`, as RemoveFriend does.
Status SqlStore::RunStatus(std::string_view sql, const std::vector<SqlValue>& params) {
    auto r = Run(sql, params);
    if (!r.ok()) return r.error();
    return Ok();
}

Result<std::optional<Identity>> SqlStore::FindIdentity(const std::string& provider, const std::string& subject) {
    auto r = Run("SELECT account_id, secret_hash FROM identities WHERE provider = ? AND subject = ?", {provider, subject});
    if (!r.ok()) return r.error();
    // No match is a success holding an empty optional; an error means the statement itself failed.
    // The other lookups that return an optional follow the same rule.
    if (r->rows.empty()) return std::optional<Identity>{};
    return std::optional<Identity>(Identity{AsText(r->rows[0][0]), AsText(r->rows[0][1])});
}

Result<Store::Created> SqlStore::CreateAccount(const std::string& provider, const std::string& subject,
                                               const std::string& secretHash, const std::string& newAccountId,
                                               const std::string& country, const std::string& displayName,
                                               std::int64_t now, const NewSession& session) {
    return pool_->Transaction<Created>([&](SqlConnection& c) -> Result<Created> {
        auto existing = c.Exec("SELECT account_id, secret_hash FROM identities WHERE provider = ? AND subject = ?",
                               {provider, subject});
        if (!existing.ok()) return existing.error();
        if (!existing->rows.empty())
            return Created{{AsText(existing->rows[0][0]), AsText(existing->rows[0][1])}, false};
        auto acc = c.Exec("INSERT INTO accounts (id, display_name, country, created_at, last_login) VALUES (?, ?, ?, ?, ?)",
                          {newAccountId, displayName, country, I(now), I(now)});
        if (!acc.ok()) return acc.error();
        auto id = c.Exec(
            "INSERT INTO identities (provider, subject, account_id, secret_hash, created_at) VALUES (?, ?, ?, ?, ?)",
            {provider, subject, newAccountId, secretHash, I(now)});
        if (!id.ok()) return id.error();
        LUDO_TRY(c.Exec("INSERT INTO sessions (token_hash, account_id, created_at, expires_at) VALUES (?, ?, ?, ?)",
                        {session.tokenHash, newAccountId, I(now), I(session.expiresAt)}));
        return Created{{newAccountId, secretHash}, true};
    });
}

Status SqlStore::SetIdentitySecret(const std::string& accountId, const std::string& provider,
                                   const std::string& secretHash) {
    return RunStatus("UPDATE identities SET secret_hash = ? WHERE account_id = ? AND provider = ?",
                     {secretHash, accountId, provider});
}

// The reverse of FindIdentity: from an account and provider back to the provider's subject. If
// several rows match, the first one returned is used.
Result<std::optional<std::string>> SqlStore::FindSubject(const std::string& accountId, const std::string& provider) {
    auto r = Run("SELECT subject FROM identities WHERE account_id = ? AND provider = ?", {accountId, provider});
    if (!r.ok()) return r.error();
    if (r->rows.empty()) return std::optional<std::string>{};
    return std::optional<std::string>(AsText(r->rows[0][0]));
}

Result<std::optional<AccountInfo>> SqlStore::GetAccount(const std::string& accountId) {
    auto r = Run("SELECT id, display_name, country, created_at, last_login FROM accounts WHERE id = ?", {accountId});
    if (!r.ok()) return r.error();
    if (r->rows.empty()) return std::optional<AccountInfo>{};
    const auto& row = r->rows[0];
    return std::optional<AccountInfo>(
        AccountInfo{AsText(row[0]), AsText(row[1]), AsText(row[2]), AsInt(row[3]), AsInt(row[4])});
}

Status SqlStore::SetDisplayName(const std::string& accountId, const std::string& name) {
    return RunStatus("UPDATE accounts SET display_name = ? WHERE id = ?", {name, accountId});
}

Status SqlStore::PutSession(const std::string& tokenHash, const std::string& accountId, std::int64_t now,
                            std::int64_t expiresAt, const std::string& country) {
    return pool_->Transaction<Unit>([&](SqlConnection& c) -> Status {
        // Expired sessions of this account go with every login, so the table does not grow.
        LUDO_TRY(c.Exec("DELETE FROM sessions WHERE account_id = ? AND expires_at <= ?", {accountId, I(now)}));
        LUDO_TRY(c.Exec("INSERT INTO sessions (token_hash, account_id, created_at, expires_at) VALUES (?, ?, ?, ?)",
                        {tokenHash, accountId, I(now), I(expiresAt)}));
        if (country.empty()) {
            LUDO_TRY(c.Exec("UPDATE accounts SET last_login = ? WHERE id = ?", {I(now), accountId}));
        } else {
            LUDO_TRY(c.Exec("UPDATE accounts SET last_login = ?, country = ? WHERE id = ?", {I(now), country, accountId}));
        }
        return Ok();
    });
}

Result<std::optional<std::string>> SqlStore::FindSession(const std::string& tokenHash, std::int64_t now) {
    // The strict comparison is the exact complement of the `<=` used for deletion. A session with
    // expires_at 1000 is found at 999 and no longer at 1000, even if its row has not been removed
    // yet.
    auto r = Run("SELECT account_id FROM sessions WHERE token_hash = ? AND expires_at > ?", {tokenHash, I(now)});
    if (!r.ok()) return r.error();
    if (r->rows.empty()) return std::optional<std::string>{};
    return std::optional<std::string>(AsText(r->rows[0][0]));
}

Status SqlStore::DeleteSession(const std::string& tokenHash) {
    return RunStatus("DELETE FROM sessions WHERE token_hash = ?", {tokenHash});
}

Status SqlStore::DeleteSessionsOf(const std::string& accountId) {
    return RunStatus("DELETE FROM sessions WHERE account_id = ?", {accountId});
}

// Builds the statement from the filters. Keys "a" and "b" give `AND key IN (?, ?)` with the
// parameters accountId, a, b. Only placeholders are added to the text, never the keys themselves.
// Requested keys that do not exist, or are private when publicOnly is set, are simply absent from
// the result.
Result<UserData> SqlStore::GetUserData(const std::string& accountId, bool publicOnly,
                                       const std::vector<std::string>& keys) {
    std::string sql = "SELECT key, value, is_public, updated_at FROM user_data WHERE account_id = ?";
    V params{accountId};
    // The literal 1 takes no placeholder, so the parameter order stays account first, then keys,
    // with or without this filter.
    if (publicOnly) sql += " AND is_public = 1";
    // Without keys the clause is left out altogether, which selects the whole set; an empty `IN
    // ()` would not be valid in PostgreSQL.
    if (!keys.empty()) {
        sql += " AND key IN (";
        for (std::size_t i = 0; i < keys.size(); ++i) {
            sql += i ? ", ?" : "?";
            params.emplace_back(keys[i]);
        }
        sql += ")";
    }
    auto r = Run(sql, params);
    if (!r.ok()) return r.error();
    UserData data;
    for (const auto& row : r->rows) data[AsText(row[0])] = UserRecord{AsText(row[1]), AsInt(row[2]) != 0, AsInt(row[3])};
    return data;
}

Status SqlStore::PutUserData(const std::string& accountId, const UserData& records, std::size_t maxKeys) {
    return pool_->Transaction<Unit>([&](SqlConnection& c) -> Status {
        for (const auto& [key, rec] : records) {
            LUDO_TRY(c.Exec("INSERT INTO user_data (account_id, key, value, is_public, updated_at) VALUES (?, ?, ?, ?, ?) "
                            "ON CONFLICT (account_id, key) DO UPDATE SET value = excluded.value, "
                            "is_public = excluded.is_public, updated_at = excluded.updated_at",
                            {accountId, key, rec.value, I(rec.isPublic ? 1 : 0), I(rec.updatedAt)}));
        }
        // Counted after the write, inside it: a write that takes the account past its keys is
        // rolled back whole.
        auto kept = c.Exec("SELECT COUNT(*) FROM user_data WHERE account_id = ?", {accountId});
        if (!kept.ok()) return kept.error();
        if (static_cast<std::uint64_t>(AsInt(kept->rows.at(0).at(0))) > maxKeys)
            return BadRequest("too_many_keys", "an account keeps at most " + std::to_string(maxKeys) + " keys");
        return Ok();
    });
}

// Adding the same friend twice succeeds and keeps the first created_at, so the friend's place in
// ListFriends does not move.
Status SqlStore::AddFriend(const std::string& accountId, const std::string& friendId, std::int64_t now) {
    return RunStatus("INSERT INTO friends (account_id, friend_id, created_at) VALUES (?, ?, ?) "
                     "ON CONFLICT (account_id, friend_id) DO NOTHING",
                     {accountId, friendId, I(now)});
}

Result<bool> SqlStore::RemoveFriend(const std::string& accountId, const std::string& friendId) {
    auto r = Run("DELETE FROM friends WHERE account_id = ? AND friend_id = ?", {accountId, friendId});
    if (!r.ok()) return r.error();
    // False means the friend was not in the list, which is not an error.
    return r->affected > 0;
}

Result<std::vector<std::string>> SqlStore::ListFriends(const std::string& accountId) {
    // The friend_id tie-break keeps the order stable for friends added in the same millisecond.
    auto r = Run("SELECT friend_id FROM friends WHERE account_id = ? ORDER BY created_at, friend_id", {accountId});
    if (!r.ok()) return r.error();
    std::vector<std::string> out;
    for (const auto& row : r->rows) out.push_back(AsText(row[0]));
    return out;
}

// A device is keyed by account and token. Registering the same pair again refreshes its platform
// and time instead of adding a second row.
Status SqlStore::RegisterDevice(const std::string& accountId, const std::string& platform, const std::string& token,
                                std::int64_t now) {
    return RunStatus("INSERT INTO push_devices (account_id, token, platform, updated_at) VALUES (?, ?, ?, ?) "
                     "ON CONFLICT (account_id, token) DO UPDATE SET platform = excluded.platform, "
                     "updated_at = excluded.updated_at",
                     {accountId, token, platform, I(now)});
}

Result<std::int64_t> SqlStore::EnqueuePush(const std::string& accountId, const std::string& payload,
                                           std::int64_t now, std::int64_t expiresAt, std::size_t maxKept) {
    return pool_->Transaction<std::int64_t>([&](SqlConnection& c) -> Result<std::int64_t> {
        auto kept = c.Exec("SELECT COUNT(*) FROM push_messages WHERE account_id = ? AND expires_at > ?",
                           {accountId, I(now)});
        if (!kept.ok()) return kept.error();
        if (AsInt(kept->rows.at(0).at(0)) >= static_cast<std::int64_t>(maxKept))
            return Error{429, "inbox_full", "this player keeps too many unread messages"};
        auto r = c.Exec("INSERT INTO push_messages (account_id, payload, created_at, expires_at) VALUES (?, ?, ?, ?) "
                        "RETURNING id",
                        {accountId, payload, I(now), I(expiresAt)});
        if (!r.ok()) return r.error();
        return AsInt(r->rows.at(0).at(0));
    });
}

// Reads without removing: the same messages come back on the next call until AckPush deletes them
// or they expire. Ordering by id makes `limit` cut off the highest ids, which are then reached
// once the lower ones are acknowledged.
Result<std::vector<StoredPush>> SqlStore::PendingPush(const std::string& accountId, std::int64_t now,
                                                      std::size_t limit) {
    auto r = Run("SELECT id, payload, created_at FROM push_messages WHERE account_id = ? AND expires_at > ? "
                 "ORDER BY id LIMIT ?",
                 {accountId, I(now), I(static_cast<std::int64_t>(limit))});
    if (!r.ok()) return r.error();
    std::vector<StoredPush> out;
    for (const auto& row : r->rows) out.push_back({AsInt(row[0]), AsText(row[1]), AsInt(row[2])});
    return out;
}

Status SqlStore::AckPush(const std::string& accountId, const std::vector<std::int64_t>& ids) {
    // Nothing to acknowledge is a success, and returning here also avoids building an empty `IN
    // ()`.
    if (ids.empty()) return Ok();
    // The account condition limits the delete to the caller's own messages; ids that belong to
    // another account, or are already gone, are ignored without an error.
    std::string sql = "DELETE FROM push_messages WHERE account_id = ? AND id IN (";
    V params{accountId};
    for (std::size_t i = 0; i < ids.size(); ++i) {
        sql += i ? ", ?" : "?";
        params.emplace_back(ids[i]);
    }
    return RunStatus(sql + ")", params);
}

// Removes expired pushes, sessions and password resets against one and the same `now`, and returns
// the total. With 3, 2 and 0 rows deleted the result is 5.
Result<std::int64_t> SqlStore::PurgeExpired(std::int64_t now) {
    return pool_->Transaction<std::int64_t>([&](SqlConnection& c) -> Result<std::int64_t> {
        auto a = c.Exec("DELETE FROM push_messages WHERE expires_at <= ?", {I(now)});
        if (!a.ok()) return a.error();
        auto b = c.Exec("DELETE FROM sessions WHERE expires_at <= ?", {I(now)});
        if (!b.ok()) return b.error();
        auto d = c.Exec("DELETE FROM password_resets WHERE expires_at <= ?", {I(now)});
        if (!d.ok()) return d.error();
        return a->affected + b->affected + d->affected;
    });
}

Status SqlStore::PutReset(const std::string& tokenHash, const std::string& accountId, std::int64_t expiresAt) {
    return RunStatus("INSERT INTO password_resets (token_hash, account_id, expires_at) VALUES (?, ?, ?)",
                     {tokenHash, accountId, I(expiresAt)});
}

Result<std::optional<std::string>> SqlStore::FindReset(const std::string& tokenHash, std::int64_t now) {
    auto r = Run("SELECT account_id FROM password_resets WHERE token_hash = ? AND expires_at > ?", {tokenHash, I(now)});
    if (!r.ok()) return r.error();
    if (r->rows.empty()) return std::optional<std::string>{};
    return std::optional<std::string>(AsText(r->rows[0][0]));
}

Result<std::optional<std::string>> SqlStore::ResetPassword(const std::string& tokenHash, std::int64_t now,
                                                           const std::string& secretHash) {
    return pool_->Transaction<std::optional<std::string>>(
        [&](SqlConnection& c) -> Result<std::optional<std::string>> {
            auto r = c.Exec("DELETE FROM password_resets WHERE token_hash = ? RETURNING account_id, expires_at",
                            {tokenHash});
            if (!r.ok()) return r.error();
            if (r->rows.empty() || AsInt(r->rows[0][1]) <= now) return std::optional<std::string>{};
            const std::string account = AsText(r->rows[0][0]);
            // Older tokens sent before this one must not open the account again.
            LUDO_TRY(c.Exec("DELETE FROM password_resets WHERE account_id = ?", {account}));
            LUDO_TRY(c.Exec("UPDATE identities SET secret_hash = ? WHERE account_id = ? AND provider = 'email'",
                            {secretHash, account}));
            // A new password ends every session made with the old one.
            LUDO_TRY(c.Exec("DELETE FROM sessions WHERE account_id = ?", {account}));
            return std::optional<std::string>(account);
        });
}

// Reads the stored progress, adds `steps` and writes the absolute total back, so the read and the
// write belong in one transaction. A missing row counts as progress 0 and locked; the upsert then
// creates it.
Result<AchievementState> SqlStore::IncrementAchievement(const std::string& accountId, const std::string& id,
                                                        double steps, double unlockAt, std::int64_t now) {
    return pool_->Transaction<AchievementState>([&](SqlConnection& c) -> Result<AchievementState> {
        auto r = c.Exec("SELECT progress, unlocked FROM achievements WHERE account_id = ? AND achievement_id = ?",
                        {accountId, id});
        if (!r.ok()) return r.error();
        double progress = r->rows.empty() ? 0 : AsDouble(r->rows[0][0]);
        bool unlocked = !r->rows.empty() && AsInt(r->rows[0][1]) != 0;
        progress += steps;
        // With 3 stored, 2 steps and unlockAt 5, progress becomes 5 and the achievement unlocks.
        // With unlockAt 0 the flag keeps its stored value. Nothing here resets it to false, so an
        // unlocked achievement stays unlocked even if negative steps lower the progress.
        if (unlockAt < 0 || (unlockAt > 0 && progress >= unlockAt)) unlocked = true;
        auto w = c.Exec("INSERT INTO achievements (account_id, achievement_id, progress, unlocked, updated_at) "
                        "VALUES (?, ?, ?, ?, ?) ON CONFLICT (account_id, achievement_id) DO UPDATE SET "
                        "progress = excluded.progress, unlocked = excluded.unlocked, updated_at = excluded.updated_at",
                        {accountId, id, progress, I(unlocked ? 1 : 0), I(now)});
        if (!w.ok()) return w.error();
        return AchievementState{id, progress, unlocked, now};
    });
}

Result<std::vector<AchievementState>> SqlStore::ListAchievements(const std::string& accountId) {
    auto r = Run("SELECT achievement_id, progress, unlocked, updated_at FROM achievements WHERE account_id = ? "
                 "ORDER BY achievement_id",
                 {accountId});
    if (!r.ok()) return r.error();
    std::vector<AchievementState> out;
    for (const auto& row : r->rows) out.push_back({AsText(row[0]), AsDouble(row[1]), AsInt(row[2]) != 0, AsInt(row[3])});
    return out;
}

Result<std::int64_t> SqlStore::SubmitScore(const std::string& board, const std::string& accountId, std::int64_t score,
                                           std::int64_t now) {
    return pool_->Transaction<std::int64_t>([&](SqlConnection& c) -> Result<std::int64_t> {
        auto r = c.Exec("INSERT INTO leaderboard_scores (board_id, account_id, score, updated_at) VALUES (?, ?, ?, ?) "
                        "ON CONFLICT (board_id, account_id) DO UPDATE SET score = excluded.score, "
                        "updated_at = excluded.updated_at WHERE excluded.score > leaderboard_scores.score",
                        {board, accountId, I(score), I(now)});
        if (!r.ok()) return r.error();
        auto best = c.Exec("SELECT score FROM leaderboard_scores WHERE board_id = ? AND account_id = ?", {board, accountId});
        if (!best.ok()) return best.error();
        return AsInt(best->rows.at(0).at(0));
    });
}

Result<std::vector<ScoreEntry>> SqlStore::TopScores(const std::string& board, std::size_t n) {
    // Of equal scores the one reached earlier comes first, then the lower account id. The join
    // supplies the display name and leaves out scores that have no account row.
    auto r = Run("SELECT s.account_id, a.display_name, s.score FROM leaderboard_scores s "
                 "JOIN accounts a ON a.id = s.account_id WHERE s.board_id = ? "
                 "ORDER BY s.score DESC, s.updated_at, s.account_id LIMIT ?",
                 {board, I(static_cast<std::int64_t>(n))});
    if (!r.ok()) return r.error();
    std::vector<ScoreEntry> out;
    std::int64_t rank = 0;
    // Ranks number the rows as returned, so tied scores still get consecutive ranks. This relies
    // on the ORDER BY above and on starting from the top of the board.
    for (const auto& row : r->rows) out.push_back({AsText(row[0]), AsText(row[1]), AsInt(row[2]), ++rank});
    return out;
}

Result<std::optional<ScoreEntry>> SqlStore::RankOf(const std::string& board, const std::string& accountId) {
    // The rank is one more than the number of strictly higher scores on the same board, so equal
    // scores share it: for 100, 90, 90, 80 the ranks are 1, 2, 2, 4. An account without a score on
    // the board gives an empty optional.
    auto r = Run("SELECT s.score, a.display_name, (SELECT COUNT(*) FROM leaderboard_scores o WHERE o.board_id = s.board_id "
                 "AND o.score > s.score) + 1 FROM leaderboard_scores s JOIN accounts a ON a.id = s.account_id "
                 "WHERE s.board_id = ? AND s.account_id = ?",
                 {board, accountId});
    if (!r.ok()) return r.error();
    if (r->rows.empty()) return std::optional<ScoreEntry>{};
    const auto& row = r->rows[0];
    return std::optional<ScoreEntry>(ScoreEntry{accountId, AsText(row[1]), AsInt(row[0]), AsInt(row[2])});
}

// Stores the batch in one transaction. Each row keeps the time the client reported beside the
// server's `now`, which is the same for the whole batch.
Status SqlStore::AddAnalytics(const std::string& accountId, const std::vector<AnalyticsEvent>& events,
                              std::int64_t now) {
    return pool_->Transaction<Unit>([&](SqlConnection& c) -> Status {
        for (const auto& e : events) {
            LUDO_TRY(c.Exec("INSERT INTO analytics_events (account_id, name, params, client_time, received_at) "
                            "VALUES (?, ?, ?, ?, ?)",
                            {accountId, e.name, e.params, I(e.clientTime), I(now)}));
        }
        return Ok();
    });
}

Result<KeptPurchase> SqlStore::RecordPurchase(const PurchaseRecord& record) {
    return pool_->Transaction<KeptPurchase>([&](SqlConnection& c) -> Result<KeptPurchase> {
        auto ins = c.Exec("INSERT INTO purchases (transaction_id, account_id, product_id, purchased_at, recorded_at) "
                          "VALUES (?, ?, ?, ?, ?) ON CONFLICT (transaction_id) DO NOTHING",
                          {record.transactionId, record.accountId, record.productId, I(record.purchasedAt),
                           I(record.recordedAt)});
        if (!ins.ok()) return ins.error();
        auto r = c.Exec("SELECT transaction_id, account_id, product_id, purchased_at, recorded_at FROM purchases "
                        "WHERE transaction_id = ?",
                        {record.transactionId});
        if (!r.ok()) return r.error();
        const auto& row = r->rows.at(0);
        // The insert kept a row only when the transaction was new: the one way to tell, since
        // two verifications may carry the same time.
        return KeptPurchase{
            PurchaseRecord{AsText(row[0]), AsText(row[1]), AsText(row[2]), AsInt(row[3]), AsInt(row[4])},
            ins->affected > 0};
    });
}

Result<std::vector<PurchaseRecord>> SqlStore::ListPurchases(const std::string& accountId) {
    auto r = Run("SELECT transaction_id, account_id, product_id, purchased_at, recorded_at FROM purchases "
                 "WHERE account_id = ? ORDER BY recorded_at, transaction_id",
                 {accountId});
    if (!r.ok()) return r.error();
    std::vector<PurchaseRecord> out;
    for (const auto& row : r->rows)
        out.push_back({AsText(row[0]), AsText(row[1]), AsText(row[2]), AsInt(row[3]), AsInt(row[4])});
    return out;
}

namespace {

Status InsertGift(SqlConnection& c, const GiftRecord& g) {
    LUDO_TRY(c.Exec("INSERT INTO gifts (id, sender_id, target_id, kind, created_at) VALUES (?, ?, ?, ?, ?)",
                    {g.id, g.senderId, g.targetId, g.kind, I(g.createdAt)}));
    return Ok();
}

}  // namespace

Status SqlStore::RecordGifts(const std::vector<GiftRecord>& gifts) {
    return pool_->Transaction<Unit>([&](SqlConnection& c) -> Status {
        for (const auto& g : gifts) LUDO_TRY(InsertGift(c, g));
        return Ok();
    });
}

Result<std::optional<GiftRecord>> SqlStore::ClaimGift(const std::string& giftId, const std::string& targetId,
                                                      const std::string& device, std::int64_t now) {
    return pool_->Transaction<std::optional<GiftRecord>>(
        [&](SqlConnection& c) -> Result<std::optional<GiftRecord>> {
            // Only an unclaimed gift changes hands; a claimed one stays with its first device.
            auto upd = c.Exec("UPDATE gifts SET claimed_by = ?, claimed_at = ? "
                              "WHERE id = ? AND target_id = ? AND claimed_by = ''",
                              {device, I(now), giftId, targetId});
            if (!upd.ok()) return upd.error();
            auto r = c.Exec("SELECT id, sender_id, target_id, kind, created_at, claimed_by, claimed_at FROM gifts "
                            "WHERE id = ? AND target_id = ?",
                            {giftId, targetId});
            if (!r.ok()) return r.error();
            if (r->rows.empty()) return std::optional<GiftRecord>{};
            const auto& row = r->rows.at(0);
            return std::optional<GiftRecord>{GiftRecord{AsText(row[0]), AsText(row[1]), AsText(row[2]),
                                                        AsText(row[3]), AsInt(row[4]), AsText(row[5]),
                                                        AsInt(row[6])}};
        });
}

Result<bool> SqlStore::RedeemInvitation(const std::string& invitee, const std::string& inviter,
                                        const GiftRecord& reward, std::int64_t now) {
    return pool_->Transaction<bool>([&](SqlConnection& c) -> Result<bool> {
        // One statement decides: two redemptions at once cannot both pass a look-up first.
        auto ins = c.Exec("INSERT INTO invitations (invitee_id, inviter_id, gift_id, redeemed_at) VALUES (?, ?, ?, ?) "
                          "ON CONFLICT (invitee_id) DO NOTHING",
                          {invitee, inviter, reward.id, I(now)});
        if (!ins.ok()) return ins.error();
        if (ins->affected == 0) return false;
        if (auto gift = InsertGift(c, reward); !gift.ok()) return gift.error();
        for (const auto& [a, b] : {std::pair{invitee, inviter}, std::pair{inviter, invitee}}) {
            auto f = c.Exec("INSERT INTO friends (account_id, friend_id, created_at) VALUES (?, ?, ?) "
                            "ON CONFLICT (account_id, friend_id) DO NOTHING",
                            {a, b, I(now)});
            if (!f.ok()) return f.error();
        }
        return true;
    });
}

Status SqlStore::KeepDiceRecord(const std::string& seedHash, const std::string& record,
                                const std::vector<std::string>& members, std::int64_t now) {
    auto kept = pool_->Transaction<bool>([&](SqlConnection& c) -> Result<bool> {
        auto ins = c.Exec("INSERT INTO dice_records (seed_hash, record, kept_at) VALUES (?, ?, ?) "
                          "ON CONFLICT (seed_hash) DO NOTHING",
                          {seedHash, record, I(now)});
        if (!ins.ok()) return ins.error();
        for (const auto& m : members) {
            auto mem = c.Exec("INSERT INTO dice_record_members (seed_hash, account_id) VALUES (?, ?) "
                              "ON CONFLICT (seed_hash, account_id) DO NOTHING",
                              {seedHash, m});
            if (!mem.ok()) return mem.error();
        }
        return true;
    });
    if (!kept.ok()) return kept.error();
    return Ok();
}

Result<std::optional<std::string>> SqlStore::FindDiceRecord(const std::string& seedHash, const std::string& accountId) {
    auto r = Run("SELECT d.record FROM dice_records d JOIN dice_record_members m ON m.seed_hash = d.seed_hash "
                 "WHERE d.seed_hash = ? AND m.account_id = ?",
                 {seedHash, accountId});
    if (!r.ok()) return r.error();
    if (r->rows.empty()) return std::optional<std::string>();
    return std::optional<std::string>(AsText(r->rows.at(0).at(0)));
}

Result<std::string> SqlStore::GetOrCreateSecret(const std::string& name, const std::string& fresh) {
    return pool_->Transaction<std::string>([&](SqlConnection& c) -> Result<std::string> {
        // Inserting first and ignoring a conflict lets callers race: whichever value was stored
        // first stays, and the SELECT below returns it to both. `fresh` is just a candidate, so
        // callers must use the returned value.
        auto ins = c.Exec("INSERT INTO server_secrets (name, value) VALUES (?, ?) ON CONFLICT (name) DO NOTHING",
                          {name, fresh});
        if (!ins.ok()) return ins.error();
        auto r = c.Exec("SELECT value FROM server_secrets WHERE name = ?", {name});
        if (!r.ok()) return r.error();
        return AsText(r->rows.at(0).at(0));
    });
}

}  // namespace ludo::server
