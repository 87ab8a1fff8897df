#pragma once

#include <memory>
#include <string>

#include "server/store/SqlStore.h"

namespace ludo::server {

// Opens the database named by `url` and brings its schema up to date:
//   sqlite:<path>          a database file in a folder that exists, "sqlite::memory:" for a private one
//   postgresql://...       a PostgreSQL server (libpq connection URI), `poolSize` connections
// `wrap`, when set, wraps every new connection (tests inject faults this way).
Result<std::unique_ptr<SqlStore>> OpenStore(const std::string& url, std::size_t poolSize,
                                            std::function<std::unique_ptr<SqlConnection>(std::unique_ptr<SqlConnection>)>
                                                wrap = {});

}  // namespace ludo::server
