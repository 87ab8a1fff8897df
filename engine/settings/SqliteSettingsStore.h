#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>

#include "engine/settings/SettingsStore.h"
#include "engine/status/Status.h"

struct sqlite3;

namespace engine {

// The user's data folder for an app: $XDG_DATA_HOME/<app>, else ~/.local/share/<app>
// (a relative XDG_DATA_HOME is ignored, as the XDG rules say). Created owner-only when missing.
// not_found when neither variable is set; io_error when the folder cannot be created.
StatusOr<std::filesystem::path> UserDataDir(const std::string& appName);

struct SqliteStoreOptions {
    // The file (and its journal) readable and writable by the owner only, looser permissions
    // repaired: used for secrets.
    bool ownerOnly = false;
    // The SQLite file system to go through by name; null for the default one (tests put a
    // fault-injecting one here).
    const char* vfs = nullptr;
};

// Settings kept in one SQLite file. Reads and writes work on a copy in memory; Save() writes every
// change since the last save in one transaction (WAL journal, full sync), so a process killed at
// any moment leaves the last saved state readable and never a half-written one. A failed Save()
// rolls the transaction back and keeps the changes pending for the next one.
// The destructor saves what is still pending and reports a failure on stderr. Main thread only.
class SqliteSettingsStore final : public SettingsStore {
public:
    // Opens or creates the store and reads it. io_error when the file cannot be opened or
    // written, corruption when it is not a settings database, unavailable when another process
    // holds it locked.
    static StatusOr<std::unique_ptr<SqliteSettingsStore>> Open(const std::filesystem::path& file,
                                                               SqliteStoreOptions options = {});
    ~SqliteSettingsStore() override;

    bool HasKey(std::string_view key) const override;
    int GetInt(std::string_view key, int defaultValue = 0) const override;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;
    void SetInt(std::string_view key, int value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    Status Save() override;

    const std::filesystem::path& path() const { return path_; }

private:
    using Value = std::variant<int, float, std::string>;
    SqliteSettingsStore(sqlite3* db, std::filesystem::path path);
    Status Load();
    Status WriteChanges();
    template <typename T>
    T Get(std::string_view key, T fallback) const;
    void Put(std::string_view key, Value v);

    sqlite3* db_;
    std::filesystem::path path_;
    std::map<std::string, Value, std::less<>> values_;
    std::set<std::string, std::less<>> dirty_;
    bool cleared_ = false;
};

// The settings and secrets stores of an app under its user data folder: settings.db and the
// owner-only secrets.db (passwords, tokens), kept apart so the settings file can be shared
// or backed up without them.
struct UserStores {
    std::unique_ptr<SqliteSettingsStore> settings;
    std::unique_ptr<SqliteSettingsStore> secrets;
};
StatusOr<UserStores> OpenUserStores(const std::filesystem::path& dataDir);

}  // namespace engine
