#include "server/store/Migrations.h"

#include <ctime>

namespace ludo::server {

const std::vector<Migration>& SchemaMigrations() {
    static const std::vector<Migration> list = {
        {1, "accounts, identities, sessions, user data, friends, push, achievements, leaderboards", R"SQL(
CREATE TABLE accounts (
    id TEXT PRIMARY KEY,
    display_name TEXT NOT NULL DEFAULT '',
    country TEXT NOT NULL DEFAULT '',
    created_at BIGINT NOT NULL,
    last_login BIGINT NOT NULL
);
CREATE TABLE identities (
    provider TEXT NOT NULL,
    subject TEXT NOT NULL,
    account_id TEXT NOT NULL REFERENCES accounts(id),
    secret_hash TEXT NOT NULL DEFAULT '',
    created_at BIGINT NOT NULL,
    PRIMARY KEY (provider, subject)
);
CREATE INDEX identities_account ON identities(account_id);
CREATE TABLE sessions (
    token_hash TEXT PRIMARY KEY,
    account_id TEXT NOT NULL REFERENCES accounts(id),
    created_at BIGINT NOT NULL,
    expires_at BIGINT NOT NULL
);
CREATE INDEX sessions_account ON sessions(account_id);
CREATE TABLE user_data (
    account_id TEXT NOT NULL REFERENCES accounts(id),
    key TEXT NOT NULL,
    value TEXT NOT NULL,
    is_public INTEGER NOT NULL,
    updated_at BIGINT NOT NULL,
    PRIMARY KEY (account_id, key)
);
CREATE TABLE friends (
    account_id TEXT NOT NULL REFERENCES accounts(id),
    friend_id TEXT NOT NULL REFERENCES accounts(id),
    created_at BIGINT NOT NULL,
    PRIMARY KEY (account_id, friend_id)
);
CREATE TABLE push_devices (
    account_id TEXT NOT NULL REFERENCES accounts(id),
    token TEXT NOT NULL,
    platform TEXT NOT NULL,
    updated_at BIGINT NOT NULL,
    PRIMARY KEY (account_id, token)
);
CREATE TABLE push_messages (
    id {{ID}},
    account_id TEXT NOT NULL REFERENCES accounts(id),
    payload TEXT NOT NULL,
    created_at BIGINT NOT NULL,
    expires_at BIGINT NOT NULL
);
CREATE INDEX push_messages_account ON push_messages(account_id, id);
CREATE TABLE password_resets (
    token_hash TEXT PRIMARY KEY,
    account_id TEXT NOT NULL REFERENCES accounts(id),
    expires_at BIGINT NOT NULL
);
CREATE TABLE achievements (
    account_id TEXT NOT NULL REFERENCES accounts(id),
    achievement_id TEXT NOT NULL,
    progress DOUBLE PRECISION NOT NULL,
    unlocked INTEGER NOT NULL,
    updated_at BIGINT NOT NULL,
    PRIMARY KEY (account_id, achievement_id)
);
CREATE TABLE leaderboard_scores (
    board_id TEXT NOT NULL,
    account_id TEXT NOT NULL REFERENCES accounts(id),
    score BIGINT NOT NULL,
    updated_at BIGINT NOT NULL,
    PRIMARY KEY (board_id, account_id)
);
CREATE INDEX leaderboard_rank ON leaderboard_scores(board_id, score DESC);
CREATE TABLE analytics_events (
    id {{ID}},
    account_id TEXT NOT NULL,
    name TEXT NOT NULL,
    params TEXT NOT NULL,
    client_time BIGINT NOT NULL,
    received_at BIGINT NOT NULL
);
CREATE TABLE server_secrets (
    name TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
)SQL"},
        {2, "purchases: one row per store receipt", R"SQL(
CREATE TABLE purchases (
    transaction_id TEXT PRIMARY KEY,
    account_id TEXT NOT NULL,
    product_id TEXT NOT NULL,
    purchased_at BIGINT NOT NULL,
    recorded_at BIGINT NOT NULL
);
CREATE INDEX purchases_by_account ON purchases (account_id, recorded_at);
)SQL"},
        {3, "gifts claimed once; invitations redeemed once", R"SQL(
CREATE TABLE gifts (
    id TEXT PRIMARY KEY,
    sender_id TEXT NOT NULL,
    target_id TEXT NOT NULL,
    kind TEXT NOT NULL,
    created_at BIGINT NOT NULL,
    claimed_by TEXT NOT NULL DEFAULT '',
    claimed_at BIGINT NOT NULL DEFAULT 0
);
CREATE INDEX gifts_by_target ON gifts (target_id, created_at);
CREATE TABLE invitations (
    invitee_id TEXT PRIMARY KEY,
    inviter_id TEXT NOT NULL,
    gift_id TEXT NOT NULL,
    redeemed_at BIGINT NOT NULL
);
)SQL"},
        {4, "the dice of online matches: seed, contributions and rolls, readable by their members", R"SQL(
CREATE TABLE dice_records (
    seed_hash TEXT PRIMARY KEY,
    record TEXT NOT NULL,
    kept_at BIGINT NOT NULL
);
CREATE TABLE dice_record_members (
    seed_hash TEXT NOT NULL,
    account_id TEXT NOT NULL,
    PRIMARY KEY (seed_hash, account_id)
);
)SQL"},
    };
    return list;
}

namespace {

// Works on its own copy of the text, so the shared list keeps its markers. 6 is the length of
// "{{ID}}", and the replacement contains no marker, so the loop ends.
std::string ForDialect(std::string sql, Dialect d) {
    const std::string id = d == Dialect::Sqlite ? "INTEGER PRIMARY KEY AUTOINCREMENT" : "BIGSERIAL PRIMARY KEY";
    for (auto pos = sql.find("{{ID}}"); pos != std::string::npos; pos = sql.find("{{ID}}")) sql.replace(pos, 6, id);
    return sql;
}

}  // namespace

Result<int> SchemaVersion(SqlConnection& conn) {
    // Creating the table first lets a new database answer the query below, which also means that
    // asking for the version may write.
    LUDO_TRY(conn.ExecScript(
        "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, description TEXT NOT NULL, "
        "applied_at BIGINT NOT NULL)"));
    // MAX over no rows is NULL; COALESCE makes that 0, so that the first step counts as newer.
    auto r = conn.Exec("SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
    if (!r.ok()) return r.error();
    return static_cast<int>(AsInt(r->rows.at(0).at(0)));
}

Status Migrate(SqlConnection& conn) {
    const bool pg = conn.dialect() == Dialect::Postgres;
    // Taken before the version is read: a second process waits here, then sees the versions the
    // first one recorded and skips them. The lock belongs to the session, not to a transaction, so
    // it outlasts each COMMIT and has to be released with the same number on a connection that
    // lives on.
    if (pg) LUDO_TRY(conn.Exec("SELECT pg_advisory_lock(7350)"));
    auto unlock = [&] {
        if (pg) (void)conn.Exec("SELECT pg_advisory_unlock(7350)");
    };
    auto current = SchemaVersion(conn);
    if (!current.ok()) {
        unlock();
        return current.error();
    }
    for (const auto& m : SchemaMigrations()) {
        if (m.version <= *current) continue;
        // The lambda confines the early returns of LUDO_TRY to this step, so a failed BEGIN or
        // COMMIT still reaches unlock() below.
        Status step = [&]() -> Status {
            // IMMEDIATE takes SQLite's write lock at the start rather than at the first write.
            LUDO_TRY(conn.Exec(pg ? "BEGIN" : "BEGIN IMMEDIATE"));
            Status s = conn.ExecScript(ForDialect(m.sql, conn.dialect()));
            if (s.ok()) {
                auto ins = conn.Exec(
                    "INSERT INTO schema_migrations (version, description, applied_at) VALUES (?, ?, ?)",
                    {static_cast<std::int64_t>(m.version), m.description,
                     static_cast<std::int64_t>(std::time(nullptr))});
                if (!ins.ok()) s = ins.error();
            }
            if (!s.ok()) {
                (void)conn.Exec("ROLLBACK");
                // Status and code are kept as they were; only the message gains the version.
                return Error{s.error().status, s.error().code,
                             "migration " + std::to_string(m.version) + " failed: " + s.error().message};
            }
            LUDO_TRY(conn.Exec("COMMIT"));
            return Ok();
        }();
        if (!step.ok()) {
            unlock();
            return step;
        }
    }
    unlock();
    return Ok();
}

}  // namespace ludo::server
