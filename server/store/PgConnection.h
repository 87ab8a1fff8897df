#pragma once

#include <memory>
#include <string>

#include "server/store/SqlConnection.h"

struct pg_conn;

namespace ludo::server {

// A PostgreSQL connection through libpq. '?' placeholders become $1, $2, ...; every value is
// sent as a text parameter, never spliced into the statement.
class PgConnection final : public SqlConnection {
public:
    static Result<std::unique_ptr<SqlConnection>> Open(const std::string& uri);
    ~PgConnection() override;

    Dialect dialect() const override { return Dialect::Postgres; }
    Result<SqlResult> Exec(std::string_view sql, const std::vector<SqlValue>& params) override;
    Status ExecScript(std::string_view sql) override;
    bool Healthy() const override;

private:
    explicit PgConnection(pg_conn* conn) : conn_(conn) {}
    pg_conn* conn_;
};

}  // namespace ludo::server
