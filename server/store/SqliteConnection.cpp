#include "server/store/SqliteConnection.h"

#include <sqlite3.h>

#include <unordered_map>

namespace ludo::server {

// Accepts whatever type the column arrived as. Doubles lose their fraction (2.9 gives 2) and text
// is parsed, so "42" gives 42. NULL and text that is not a number or is out of range give 0, so
// callers cannot tell these from a stored 0.
std::int64_t AsInt(const SqlValue& v) {
    if (auto* i = std::get_if<std::int64_t>(&v)) return *i;
    if (auto* d = std::get_if<double>(&v)) return static_cast<std::int64_t>(*d);
    if (auto* s = std::get_if<std::string>(&v)) {
        try {
            return std::stoll(*s);
        } catch (...) {
            return 0;
        }
    }
    return 0;
}

double AsDouble(const SqlValue& v) {
    if (auto* d = std::get_if<double>(&v)) return *d;
    if (auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
    if (auto* s = std::get_if<std::string>(&v)) {
        try {
            return std::stod(*s);
        } catch (...) {
            return 0;
        }
    }
    return 0;
}

// NULL becomes an empty string. Doubles get six decimals, so 0.5 gives "0.500000".
std::string AsText(const SqlValue& v) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    if (auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
    if (auto* d = std::get_if<double>(&v)) return std::to_string(*d);
    return {};
}

Status CheckTextParams(const std::vector<SqlValue>& params) {
    for (const auto& p : params) {
        const auto* s = std::get_if<std::string>(&p);
        if (!s) continue;
        for (char ch : *s) {
            const auto c = static_cast<unsigned char>(ch);
            if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7f)
                return BadRequest("invalid_text", "a stored text may not hold control characters");
        }
    }
    return Ok();
}

Result<std::unique_ptr<SqlConnection>> SqliteConnection::Open(const std::string& path) {
    sqlite3* db = nullptr;
    // NOMUTEX turns off SQLite's own locking of the handle, which relies on the pool giving a
    // connection to one caller at a time.
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle. It holds the message, which is copied
        // before the handle is closed.
        std::string msg = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return StorageError("cannot open " + path + ": " + msg);
    }
    // Waits up to 5000 ms for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(db, 5000);
    std::unique_ptr<SqlConnection> conn(new SqliteConnection(db));
    LUDO_TRY(conn->ExecScript("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;"));
    return conn;
}

SqliteConnection::~SqliteConnection() { sqlite3_close(db_); }

Result<SqlResult> SqliteConnection::Exec(std::string_view sql, const std::vector<SqlValue>& params) {
    LUDO_TRY(CheckTextParams(params));
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) {
        return StorageError(std::string("sqlite prepare: ") + sqlite3_errmsg(db_));
    }
    for (std::size_t i = 0; i < params.size(); ++i) {
        int idx = static_cast<int>(i) + 1;
        const auto& p = params[i];
        if (std::holds_alternative<std::monostate>(p)) sqlite3_bind_null(stmt, idx);
        else if (auto* n = std::get_if<std::int64_t>(&p)) sqlite3_bind_int64(stmt, idx, *n);
        else if (auto* d = std::get_if<double>(&p)) sqlite3_bind_double(stmt, idx, *d);
        else {
            const auto& s = std::get<std::string>(p);
            sqlite3_bind_text(stmt, idx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        }
    }
    SqlResult result;
    for (;;) {
        int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) {
            std::string msg = sqlite3_errmsg(db_);
            bool constraint = (rc & 0xff) == SQLITE_CONSTRAINT;
            sqlite3_finalize(stmt);
            if (constraint) return Conflict("constraint", msg);
            return StorageError("sqlite: " + msg);
        }
        int n = sqlite3_column_count(stmt);
        SqlRow row;
        row.reserve(static_cast<std::size_t>(n));
        for (int c = 0; c < n; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_INTEGER: row.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(stmt, c))); break;
                case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(stmt, c)); break;
                case SQLITE_NULL: row.emplace_back(std::monostate{}); break;
                default: {
                    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                    row.emplace_back(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, c))));
                }
            }
        }
        result.rows.push_back(std::move(row));
    }
    result.affected = sqlite3_changes(db_);
    sqlite3_finalize(stmt);
    return result;
}

Status SqliteConnection::ExecScript(std::string_view sql) {
    char* err = nullptr;
    // sqlite3_exec needs a terminating zero, which a string_view does not guarantee.
    std::string text(sql);
    if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : "unknown error";
        sqlite3_free(err);
        return StorageError("sqlite: " + msg);
    }
    return Ok();
}

}  // namespace ludo::server
