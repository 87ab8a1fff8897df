/*
 * Keeps a map of settings in memory and mirrors it into one SQLite table. Open() prepares the
 * database and loads each row into values_, and reads are then answered from that map alone.
 * Setters and deletes change the map at once and note the key in dirty_, or raise cleared_ when
 * everything goes; Save() turns those notes into one transaction. OpenUserStores() opens two such
 * stores in a folder the caller supplies, which UserDataDir() can find or create.
 */
#include "engine/settings/SqliteSettingsStore.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// Runs one or more SQL statements that return no rows of interest. SQLite allocates msg itself, so
// its text is copied into error before sqlite3_free() releases it.
bool Exec(sqlite3* db, const char* sql, std::string* error) {
    char* msg = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
    SetError(error, msg ? msg : "sqlite error");
    sqlite3_free(msg);
    return false;
}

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

std::optional<std::filesystem::path> UserDataDir(const std::string& appName, std::string* error) {
    std::filesystem::path base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // An unset, empty or relative value falls through to HOME. With XDG_DATA_HOME=/data and app
    // "x" the result is /data/x; with only HOME=/home/u it is /home/u/.local/share/x.
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            SetError(error, "neither XDG_DATA_HOME nor HOME is set");
            return std::nullopt;
        }
        base = std::filesystem::path(home) / ".local" / "share";
    }
    std::filesystem::path dir = base / appName;
    std::error_code ec;
    if (!std::filesystem::exists(dir, ec)) {
        std::filesystem::create_directories(dir, ec);
        if (ec) {
            SetError(error, "cannot create " + dir.string() + ": " + ec.message());
            return std::nullopt;
        }
        // Only a folder created just above gets this mode; one that already existed keeps the
        // permissions it has.
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace, ec);
    }
    return dir;
}

SqliteSettingsStore::SqliteSettingsStore(sqlite3* db, std::filesystem::path path) : db_(db), path_(std::move(path)) {}

std::unique_ptr<SqliteSettingsStore> SqliteSettingsStore::Open(const std::filesystem::path& file, std::string* error,
                                                               bool ownerOnly) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    mode_t oldMask = 0;
    // The mask strips group and other bits while SQLite creates the file, so it does not start out
    // with wider permissions. umask applies to the whole process, hence the old value goes back
    // right after the open, whether or not that succeeded.
    if (ownerOnly) oldMask = umask(077);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (ownerOnly) umask(oldMask);
    if (rc != SQLITE_OK) {
        SetError(error, "cannot open " + file.string() + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
        // A failed open can still hand back a handle that must be closed. Its message has to be
        // read first, and closing a null handle does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    // Lets a statement wait up to 2 seconds for another connection's lock before it fails as busy.
    sqlite3_busy_timeout(db, 2000);
    // From here the store owns db, so the early return below closes it through the destructor. The
    // Save() there does nothing, because no key is dirty yet.
    std::unique_ptr<SqliteSettingsStore> store(new SqliteSettingsStore(db, file));
    std::string why;
    // The chain stops at the first failure, so why describes that step. The table must exist
    // before Load() selects from it.
    if (!Exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", &why) ||
        !Exec(db, "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)", &why) ||
        !store->Load(&why)) {
        SetError(error, file.string() + ": " + why);
        return nullptr;
    }
    // Comes after the statements above because they can make SQLite create the side files, which
    // need the same permissions.
    if (ownerOnly) RestrictToOwner(file);
    return store;
}

SqliteSettingsStore::~SqliteSettingsStore() {
    Save();
    sqlite3_close(db_);
}

bool SqliteSettingsStore::Load(std::string* error) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM settings", -1, &st, nullptr) != SQLITE_OK) {
        SetError(error, sqlite3_errmsg(db_));
        return false;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        // The kind numbers must match those Save() binds: 0 for int, 1 for float, and 2 for text,
        // which is read by the default branch.
        switch (sqlite3_column_int(st, 1)) {
            case 0: values_[key] = sqlite3_column_int(st, 2); break;
            case 1: values_[key] = static_cast<float>(sqlite3_column_double(st, 2)); break;
            default: {
                // The text is fetched before its byte count, so the count refers to the UTF-8
                // form. Passing the length keeps zero bytes inside a text, and a NULL value
                // becomes an empty one.
                const unsigned char* t = sqlite3_column_text(st, 2);
                values_[key] = std::string(t ? reinterpret_cast<const char*>(t) : "",
                                           static_cast<std::size_t>(sqlite3_column_bytes(st, 2)));
            }
        }
    }
    sqlite3_finalize(st);
    return true;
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

void SqliteSettingsStore::Save() {
    if (!cleared_ && dirty_.empty()) return;
    std::string why;
    // IMMEDIATE takes the write lock at the start, so waiting for another writer happens here and
    // not halfway through the changes.
    bool ok = Exec(db_, "BEGIN IMMEDIATE", &why);
    if (ok && cleared_) ok = Exec(db_, "DELETE FROM settings", &why);
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* del = nullptr;
    if (ok)
        ok = sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO settings (key, kind, value) VALUES (?1, ?2, ?3)", -1, &put,
                                nullptr) == SQLITE_OK &&
             sqlite3_prepare_v2(db_, "DELETE FROM settings WHERE key = ?1", -1, &del, nullptr) == SQLITE_OK;
    for (auto it = dirty_.begin(); ok && it != dirty_.end(); ++it) {
        const std::string& key = *it;
        auto v = values_.find(key);
        // A dirty key with no value left in the map was deleted, so its row is removed; otherwise
        // the row is inserted or replaced.
        sqlite3_stmt* st = v == values_.end() ? del : put;
        // A statement that has been stepped must be reset before it accepts new bindings.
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
                const std::string& s = std::get<std::string>(v->second);
                sqlite3_bind_int(st, 2, 2);
                sqlite3_bind_text(st, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
            }
        }
        ok = sqlite3_step(st) == SQLITE_DONE;
        if (!ok) why = sqlite3_errmsg(db_);
    }
    sqlite3_finalize(put);
    sqlite3_finalize(del);
    if (ok) ok = Exec(db_, "COMMIT", &why);
    // dirty_ and cleared_ stay as they were, so the next Save() repeats the same changes. The
    // ROLLBACK result is ignored, since there is nothing to undo if BEGIN itself failed.
    if (!ok) {
        Exec(db_, "ROLLBACK", nullptr);
        std::fprintf(stderr, "[error] Saving settings to %s failed: %s\n", path_.c_str(), why.c_str());
        lastSaveOk_ = false;
        return;
    }
    dirty_.clear();
    cleared_ = false;
    lastSaveOk_ = true;
}

std::optional<UserStores> OpenUserStores(const std::filesystem::path& dataDir, std::string* error) {
    UserStores stores;
    stores.settings = SqliteSettingsStore::Open(dataDir / "settings.db", error);
    // Returning here or below destroys the local stores, which closes a settings database already
    // opened.
    if (!stores.settings) return std::nullopt;
    stores.secrets = SqliteSettingsStore::Open(dataDir / "secrets.db", error, true);
    if (!stores.secrets) return std::nullopt;
    return stores;
}

}  // namespace engine
