#include "engine/settings/SqliteSettingsStore.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {

// SQLite's result codes folded into the kinds of failure a caller can act on.
Status FromSqlite(int rc, std::string message) {
    switch (rc & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB: return Status::Corruption(std::move(message));
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return Status::Unavailable(std::move(message));
        case SQLITE_MISUSE:
        case SQLITE_INTERNAL:
        case SQLITE_RANGE: return Status::Internal(std::move(message));
        default: return Status::IoError(std::move(message));
    }
}

Status Exec(sqlite3* db, const char* sql) {
    char* msg = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
    if (rc == SQLITE_OK) return Status::Ok();
    std::string text = msg ? msg : sqlite3_errstr(rc);
    sqlite3_free(msg);
    return FromSqlite(rc, std::move(text));
}

// A prepared statement that is finalized on every way out.
struct Statement {
    sqlite3_stmt* st = nullptr;
    ~Statement() { sqlite3_finalize(st); }
};

// Makes the store's files owner-only: the database and the journal files SQLite creates beside it.
void RestrictToOwner(const std::filesystem::path& file) {
    // Which side files exist depends on the journal mode and on whether the database is in use, so
    // an absent one is passed over. Failures go into ec instead of being thrown.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        std::filesystem::path p = file.string() + suffix;
        std::error_code ec;
        if (std::filesystem::exists(p, ec))
            std::filesystem::permissions(p, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::replace, ec);
    }
}

}  // namespace

StatusOr<std::filesystem::path> UserDataDir(const std::string& appName) {
    std::filesystem::path base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) return Status::NotFound("neither XDG_DATA_HOME nor HOME is set");
        base = std::filesystem::path(home) / ".local" / "share";
    }
    std::filesystem::path dir = base / appName;
    std::error_code ec;
    if (!std::filesystem::exists(dir, ec)) {
        std::filesystem::create_directories(dir, ec);
        if (ec) return Status::IoError("cannot create " + dir.string() + ": " + ec.message());
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace, ec);
    }
    return dir;
}

SqliteSettingsStore::SqliteSettingsStore(sqlite3* db, std::filesystem::path path) : db_(db), path_(std::move(path)) {}

StatusOr<std::unique_ptr<SqliteSettingsStore>> SqliteSettingsStore::Open(const std::filesystem::path& file,
                                                                         SqliteStoreOptions options) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    mode_t oldMask = 0;
    if (options.ownerOnly) oldMask = umask(077);
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                                   options.vfs);
    if (options.ownerOnly) umask(oldMask);
    if (rc != SQLITE_OK) {
        Status failed = FromSqlite(rc, "cannot open " + file.string() + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
        sqlite3_close(db);
        return failed;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);
    std::unique_ptr<SqliteSettingsStore> store(new SqliteSettingsStore(db, file));
    Status ready = Exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;");
    if (ready.ok())
        ready = Exec(db, "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)");
    if (ready.ok()) ready = store->Load();
    if (!ready.ok()) return ready.WithContext(file.string());
    if (options.ownerOnly) RestrictToOwner(file);
    return store;
}

SqliteSettingsStore::~SqliteSettingsStore() {
    // The last chance for pending changes; nobody is left to hand a failure to.
    if (Status saved = Save(); !saved.ok())
        std::fprintf(stderr, "[error] %s; the unsaved settings are lost\n", saved.ToString().c_str());
    sqlite3_close(db_);
}

Status SqliteSettingsStore::Load() {
    Statement select;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM settings", -1, &select.st, nullptr);
    if (rc != SQLITE_OK) return FromSqlite(rc, sqlite3_errmsg(db_));
    sqlite3_stmt* st = select.st;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        switch (sqlite3_column_int(st, 1)) {
            case 0: values_[key] = sqlite3_column_int(st, 2); break;
            case 1: values_[key] = static_cast<float>(sqlite3_column_double(st, 2)); break;
            default: {
                const unsigned char* t = sqlite3_column_text(st, 2);
                values_[key] = std::string(t ? reinterpret_cast<const char*>(t) : "",
                                           static_cast<std::size_t>(sqlite3_column_bytes(st, 2)));
            }
        }
    }
    // A read that stops early must not pass for a shorter store.
    if (rc != SQLITE_DONE) {
        values_.clear();
        return FromSqlite(rc, sqlite3_errmsg(db_));
    }
    return Status::Ok();
}

template <typename T>
T SqliteSettingsStore::Get(std::string_view key, T fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    return fallback;
}

bool SqliteSettingsStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }
int SqliteSettingsStore::GetInt(std::string_view key, int d) const { return Get<int>(key, d); }
float SqliteSettingsStore::GetFloat(std::string_view key, float d) const { return Get<float>(key, d); }
std::string SqliteSettingsStore::GetString(std::string_view key, std::string_view d) const {
    return Get<std::string>(key, std::string(d));
}

// Records only the key as dirty; Save() looks the value up later, so ten writes to one key cost
// one row. k is moved last because the map lookup still needs it.
void SqliteSettingsStore::Put(std::string_view key, Value v) {
    std::string k(key);
    values_[k] = std::move(v);
    dirty_.insert(std::move(k));
}
void SqliteSettingsStore::SetInt(std::string_view key, int value) { Put(key, value); }
void SqliteSettingsStore::SetFloat(std::string_view key, float value) { Put(key, value); }
void SqliteSettingsStore::SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }

// The key is marked dirty even when the map lacks it; Save() then runs a DELETE that matches no
// row.
void SqliteSettingsStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
    dirty_.insert(std::string(key));
}

// Earlier pending keys can be forgotten because the whole table will be emptied. Later writes
// become dirty again: after DeleteAll() and SetInt("b", 2), Save() empties the table and then
// inserts b.
void SqliteSettingsStore::DeleteAll() {
    values_.clear();
    dirty_.clear();
    cleared_ = true;
}

Status SqliteSettingsStore::Save() {
    if (!cleared_ && dirty_.empty()) return Status::Ok();
    Status written = WriteChanges();
    if (!written.ok()) {
        // Leave no transaction open, so the next Save() can begin its own; SQLite has already
        // rolled back by itself after some I/O errors.
        if (!sqlite3_get_autocommit(db_)) (void)Exec(db_, "ROLLBACK");
        return written.WithContext("saving settings to " + path_.string());
    }
    dirty_.clear();
    cleared_ = false;
    return Status::Ok();
}

Status SqliteSettingsStore::WriteChanges() {
    if (!sqlite3_get_autocommit(db_))
        if (Status s = Exec(db_, "ROLLBACK"); !s.ok()) return s;  // left open by an earlier failure
    if (Status s = Exec(db_, "BEGIN IMMEDIATE"); !s.ok()) return s;
    if (cleared_)
        if (Status s = Exec(db_, "DELETE FROM settings"); !s.ok()) return s;
    Statement put, del;
    int rc = sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO settings (key, kind, value) VALUES (?1, ?2, ?3)", -1,
                                &put.st, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, "DELETE FROM settings WHERE key = ?1", -1, &del.st, nullptr);
    if (rc != SQLITE_OK) return FromSqlite(rc, sqlite3_errmsg(db_));
    for (const std::string& key : dirty_) {
        auto v = values_.find(key);
        sqlite3_stmt* st = v == values_.end() ? del.st : put.st;
        sqlite3_reset(st);
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (v != values_.end()) {
            if (auto* i = std::get_if<int>(&v->second)) {
                sqlite3_bind_int(st, 2, 0);
                sqlite3_bind_int(st, 3, *i);
            } else if (auto* f = std::get_if<float>(&v->second)) {
                sqlite3_bind_int(st, 2, 1);
                sqlite3_bind_double(st, 3, static_cast<double>(*f));
            } else {
                const std::string& text = std::get<std::string>(v->second);
                sqlite3_bind_int(st, 2, 2);
                sqlite3_bind_text(st, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            }
        }
        rc = sqlite3_step(st);
        if (rc != SQLITE_DONE) return FromSqlite(rc, sqlite3_errmsg(db_));
    }
    return Exec(db_, "COMMIT");
}

StatusOr<UserStores> OpenUserStores(const std::filesystem::path& dataDir) {
    UserStores stores;
    auto settings = SqliteSettingsStore::Open(dataDir / "settings.db");
    if (!settings.ok()) return settings.status();
    auto secrets = SqliteSettingsStore::Open(dataDir / "secrets.db", {.ownerOnly = true});
    if (!secrets.ok()) return secrets.status();
    stores.settings = std::move(*settings);
    stores.secrets = std::move(*secrets);
    return stores;
}

}  // namespace engine
