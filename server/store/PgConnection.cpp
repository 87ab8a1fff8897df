#include "server/store/PgConnection.h"

#include <libpq-fe.h>

#include <cstdio>

namespace ludo::server {

namespace {

// Type oids of the built-in numeric types (pg_type.h).
constexpr Oid kInt8 = 20, kInt2 = 21, kInt4 = 23, kFloat4 = 700, kFloat8 = 701, kNumeric = 1700, kBool = 16;

// "a = ? AND b = '?'" becomes "a = $1 AND b = '?'". A doubled quote inside a literal flips the
// flag twice and so leaves it unchanged.
std::string ToDollarPlaceholders(std::string_view sql) {
    std::string out;
    out.reserve(sql.size() + 16);
    int n = 0;
    bool inQuote = false;
    for (char c : sql) {
        if (c == '\'') inQuote = !inQuote;
        if (c == '?' && !inQuote) {
            out += '$';
            out += std::to_string(++n);
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

Result<std::unique_ptr<SqlConnection>> PgConnection::Open(const std::string& uri) {
    PGconn* conn = PQconnectdb(uri.c_str());
    if (PQstatus(conn) != CONNECTION_OK) {
        // The message belongs to `conn`, so it is copied before PQfinish, which is needed even
        // after a failed connect.
        std::string msg = PQerrorMessage(conn);
        PQfinish(conn);
        while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
        return StorageError("cannot connect to PostgreSQL: " + msg);
    }
    // From here the object owns `conn`, so a failing SET closes it on return.
    std::unique_ptr<SqlConnection> c(new PgConnection(conn));
    LUDO_TRY(c->ExecScript("SET client_min_messages TO WARNING"));
    return c;
}

PgConnection::~PgConnection() { PQfinish(conn_); }

bool PgConnection::Healthy() const { return PQstatus(conn_) == CONNECTION_OK; }

Result<SqlResult> PgConnection::Exec(std::string_view sql, const std::vector<SqlValue>& params) {
    LUDO_TRY(CheckTextParams(params));
    std::string text = ToDollarPlaceholders(sql);
    std::vector<std::string> storage(params.size());
    std::vector<const char*> values(params.size(), nullptr);
    for (std::size_t i = 0; i < params.size(); ++i) {
        const auto& p = params[i];
        if (std::holds_alternative<std::monostate>(p)) continue;
        if (auto* d = std::get_if<double>(&p)) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.17g", *d);
            storage[i] = buf;
        } else {
            storage[i] = AsText(p);
        }
        values[i] = storage[i].c_str();
    }
    PGresult* res = PQexecParams(conn_, text.c_str(), static_cast<int>(params.size()), nullptr, values.data(),
                                 nullptr, nullptr, 0);
    auto status = PQresultStatus(res);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        const char* state = PQresultErrorField(res, PG_DIAG_SQLSTATE);
        std::string msg = PQresultErrorMessage(res);
        bool constraint = state && std::string_view(state).substr(0, 2) == "23";
        PQclear(res);
        if (constraint) return Conflict("constraint", msg);
        return StorageError("postgresql: " + msg);
    }
    SqlResult result;
    int rows = PQntuples(res), cols = PQnfields(res);
    result.rows.reserve(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        SqlRow row;
        row.reserve(static_cast<std::size_t>(cols));
        for (int c = 0; c < cols; ++c) {
            if (PQgetisnull(res, r, c)) {
                row.emplace_back(std::monostate{});
                continue;
            }
            const char* v = PQgetvalue(res, r, c);
            Oid type = PQftype(res, c);
            if (type == kInt8 || type == kInt4 || type == kInt2) row.emplace_back(static_cast<std::int64_t>(std::stoll(v)));
            else if (type == kFloat8 || type == kFloat4 || type == kNumeric) row.emplace_back(std::stod(v));
            else if (type == kBool) row.emplace_back(static_cast<std::int64_t>(v[0] == 't' ? 1 : 0));
            else row.emplace_back(std::string(v, static_cast<std::size_t>(PQgetlength(res, r, c))));
        }
        result.rows.push_back(std::move(row));
    }
    const char* affected = PQcmdTuples(res);
    result.affected = (affected && *affected) ? std::stoll(affected) : 0;
    PQclear(res);
    return result;
}

Status PgConnection::ExecScript(std::string_view sql) {
    std::string text(sql);
    // PQexec accepts several statements separated by ';', as a migration has, while PQexecParams
    // takes only one.
    PGresult* res = PQexec(conn_, text.c_str());
    auto status = PQresultStatus(res);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        std::string msg = PQresultErrorMessage(res);
        PQclear(res);
        return StorageError("postgresql: " + msg);
    }
    PQclear(res);
    return Ok();
}

}  // namespace ludo::server
