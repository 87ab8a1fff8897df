#include "server/store/OpenStore.h"

#include "server/store/PgConnection.h"
#include "server/store/SqliteConnection.h"

namespace ludo::server {

Result<std::unique_ptr<SqlStore>> OpenStore(
    const std::string& url, std::size_t poolSize,
    std::function<std::unique_ptr<SqlConnection>(std::unique_ptr<SqlConnection>)> wrap) {
    ConnectionFactory open;
    Dialect dialect;
    if (url.rfind("sqlite:", 0) == 0) {
        std::string path = url.substr(7);
        if (path.empty()) return BadRequest("bad_db_url", "sqlite: needs a file path");
        open = [path] { return SqliteConnection::Open(path); };
        dialect = Dialect::Sqlite;
        // One SQLite connection: writes are serialised by the file anyway, and a private
        // in-memory database exists only within its one connection.
        poolSize = 1;
    } else if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0) {
        open = [url] { return PgConnection::Open(url); };
        dialect = Dialect::Postgres;
    } else {
        return BadRequest("bad_db_url", "the database must be sqlite:<path> or postgresql://...");
    }
    if (wrap) {
        open = [open, wrap]() -> Result<std::unique_ptr<SqlConnection>> {
            auto c = open();
            if (!c.ok()) return c.error();
            return wrap(std::move(*c));
        };
    }
    auto store = std::make_unique<SqlStore>(std::make_unique<ConnectionPool>(open, poolSize == 0 ? 1 : poolSize, dialect));
    LUDO_TRY(store->Migrate());
    return store;
}

}  // namespace ludo::server
