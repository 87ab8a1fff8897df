#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "server/core/Result.h"

namespace ludo::server {

enum class Dialect { Sqlite, Postgres };

// A parameter or a column value. Text, 64-bit integer, double or NULL.
using SqlValue = std::variant<std::monostate, std::int64_t, double, std::string>;
using SqlRow = std::vector<SqlValue>;

struct SqlResult {
    std::vector<SqlRow> rows;
    std::int64_t affected = 0;
};

std::int64_t AsInt(const SqlValue& v);
double AsDouble(const SqlValue& v);
std::string AsText(const SqlValue& v);

// Refuses (400 "invalid_text") a text parameter holding a NUL or another control character
// but tab and newline. PostgreSQL cannot keep a NUL at all and would cut the text there while
// SQLite keeps it, so both connections refuse such texts alike before running anything.
Status CheckTextParams(const std::vector<SqlValue>& params);

// One database connection. Not thread-safe: the pool hands a connection to one caller at a time.
// Statements use '?' placeholders in both dialects; values only ever travel as parameters.
class SqlConnection {
public:
    virtual ~SqlConnection() = default;
    virtual Dialect dialect() const = 0;
    virtual Result<SqlResult> Exec(std::string_view sql, const std::vector<SqlValue>& params = {}) = 0;
    // Runs several statements without parameters (schema migrations).
    virtual Status ExecScript(std::string_view sql) = 0;
    // False once the connection is known to be broken; the pool then replaces it.
    virtual bool Healthy() const = 0;
};

}  // namespace ludo::server
