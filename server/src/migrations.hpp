#pragma once
#include "db.hpp"

namespace turnaki {

// Brings the schema up to date. On PostgreSQL an advisory lock lets several servers start at once.
void migrate(Database& db);

}  // namespace turnaki
