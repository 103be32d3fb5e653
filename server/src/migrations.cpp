/*
 * Runs the built-in schema scripts that this database has not recorded yet, in array order. Each
 * script and its version row share a transaction, so after a failure the finished ones stay and
 * the next start resumes at the failed one.
 */
#include "migrations.hpp"

#include <string_view>

#include "timefmt.hpp"

namespace turnaki {
namespace {
struct Migration {
  int version;
  std::string_view dialect;  // "sqlite" or "postgres" for one database only; empty for both
  const char* sql;
};
constexpr Migration kMigrations[] = {
#include "migrations.inc"
};
}  // namespace

void migrate(Database& db) {
  auto conn = db.acquire();
  const bool pg = conn->dialect() == Dialect::Postgres;
  // Waits while another server holds the lock. It belongs to the database session, so the unlock
  // must go through this same connection.
  if (pg) conn->query("SELECT pg_advisory_lock(7402561)");
  try {
    conn->exec_script(
        "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, applied_at "
        "TEXT NOT NULL)");
    const std::string_view mine = pg ? "postgres" : "sqlite";
    for (const auto& m : kMigrations) {
      if (!m.dialect.empty() && m.dialect != mine) continue;
      const auto done = conn->query("SELECT version FROM schema_migrations WHERE version = $1",
                                    {static_cast<std::int64_t>(m.version)});
      if (!done.empty()) continue;
      conn->begin();
      try {
        conn->exec_script(m.sql);
        conn->query("INSERT INTO schema_migrations (version, applied_at) VALUES ($1, $2)",
                    {static_cast<std::int64_t>(m.version), now_timestamp()});
        conn->commit();
      } catch (...) {
        conn->rollback();
        throw;
      }
    }
  } catch (...) {
    // A rollback does not release a session lock, so it is given up here before the error travels
    // on.
    if (pg) conn->query("SELECT pg_advisory_unlock(7402561)");
    throw;
  }
  if (pg) conn->query("SELECT pg_advisory_unlock(7402561)");
}

}  // namespace turnaki
