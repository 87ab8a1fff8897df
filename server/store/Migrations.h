#pragma once

#include <string>
#include <vector>

#include "server/store/SqlConnection.h"

namespace ludo::server {

struct Migration {
    int version;
    std::string description;
    std::string sql;  // "{{ID}}" stands for the dialect's auto-increment primary key
};

// The schema's history, oldest first. A released migration is never edited; changes are new
// entries at the end.
const std::vector<Migration>& SchemaMigrations();

// Brings the database to the newest schema version, each step in its own transaction; several
// server processes starting at once on one PostgreSQL database take turns.
Status Migrate(SqlConnection& conn);

// The newest version a database has reached (0 for an empty one).
Result<int> SchemaVersion(SqlConnection& conn);

}  // namespace ludo::server
