#pragma once

#include <memory>
#include <string>

#include "server/store/SqlConnection.h"

struct sqlite3;

namespace ludo::server {

// An SQLite database file in WAL mode with full synchronous commits, so that a write that was
// answered survives a crash of the process or the machine.
class SqliteConnection final : public SqlConnection {
public:
    static Result<std::unique_ptr<SqlConnection>> Open(const std::string& path);
    ~SqliteConnection() override;

    Dialect dialect() const override { return Dialect::Sqlite; }
    Result<SqlResult> Exec(std::string_view sql, const std::vector<SqlValue>& params) override;
    Status ExecScript(std::string_view sql) override;
    bool Healthy() const override { return true; }

private:
    explicit SqliteConnection(sqlite3* db) : db_(db) {}
    sqlite3* db_;
};

}  // namespace ludo::server
