// `backup` and `migrate`: database upkeep without serving.
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "commands.hpp"
#include "db.hpp"
#include "migrations.hpp"

namespace turnaki {

namespace {

// Closes the database on every return path. SQLite may set the handle even when opening fails, and
// closing a null one does nothing.
struct SqliteHandle {
  sqlite3* db = nullptr;
  ~SqliteHandle() { sqlite3_close(db); }
  std::string error() const { return db ? sqlite3_errmsg(db) : "out of memory"; }
};

// Returns "ok" for a sound database, otherwise the reported problems joined with "; ". If the
// check cannot start, the SQLite error text is returned instead, so a caller comparing with "ok"
// treats that as a failure too.
std::string integrity(sqlite3* db) {
  sqlite3_stmt* stmt = nullptr;
  std::string out;
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) != SQLITE_OK)
    return sqlite3_errmsg(db);
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    if (!out.empty()) out += "; ";
    out += reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  }
  sqlite3_finalize(stmt);
  return out;
}

std::int64_t schema_version(Database& db) {
  try {
    auto conn = db.acquire();
    const auto r = conn->query("SELECT MAX(version) AS v FROM schema_migrations");
    // MAX over an empty table still gives one row, holding NULL, so both the row and the value are
    // tested before the conversion.
    return r.empty() || !r.get(0, "v") ? 0 : std::stoll(*r.get(0, "v"));
  } catch (const DbError&) {
    return 0;  // no schema yet
  }
}

}  // namespace

// Returns 2 when the command cannot apply as given, 1 when the backup fails and 0 once the
// finished copy has its final name.
int run_backup(const Config& cfg, const std::vector<std::string>& operands) {
  if (operands.size() != 1) {
    std::cerr << "turnaki-server backup: give one target file: backup --data DIR OUT\n";
    return 2;
  }
  if (!cfg.database.empty()) {
    std::cerr << "turnaki-server backup: the database is PostgreSQL; back it up with pg_dump, "
                 "e.g. pg_dump --format=custom --file=turnaki.dump \"$TURNAKI_DATABASE\"\n";
    return 2;
  }
  const std::string source = database_location(cfg);
  const std::string target = operands.front();
  if (std::filesystem::exists(target)) {
    std::cerr << "turnaki-server backup: " << target << " exists already; choose a new name\n";
    return 1;
  }
  SqliteHandle src;
  if (sqlite3_open_v2(source.c_str(), &src.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    std::cerr << "turnaki-server backup: cannot open " << source << ": " << src.error() << "\n";
    return 1;
  }
  sqlite3_busy_timeout(src.db, 10000);
  // Written beside the target and renamed when complete, so OUT is never a partial copy.
  const std::string partial = target + ".partial";
  // A leftover from an interrupted run would otherwise be opened as the destination.
  std::filesystem::remove(partial);
  {
    // This scope ends before the sync and the rename, so SQLite has closed the copy by then.
    SqliteHandle dst;
    if (sqlite3_open_v2(partial.c_str(), &dst.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
      std::cerr << "turnaki-server backup: cannot create " << partial << ": " << dst.error()
                << "\n";
      return 1;
    }
    // One step copies every page inside one read transaction: a consistent snapshot, and in
    // WAL mode the running server keeps writing meanwhile.
    sqlite3_backup* b = sqlite3_backup_init(dst.db, "main", src.db, "main");
    int rc = b ? SQLITE_OK : SQLITE_ERROR;
    if (b) {
      // -1 asks for all remaining pages, so success is SQLITE_DONE, not SQLITE_OK. A busy or
      // locked step is retried up to 100 times with 100 ms between, about 10 seconds of sleeping
      // on top of the busy timeout.
      for (int tries = 0; tries < 100; ++tries) {
        rc = sqlite3_backup_step(b, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) break;
        sqlite3_sleep(100);
      }
      sqlite3_backup_finish(b);
    }
    if (rc != SQLITE_DONE) {
      std::cerr << "turnaki-server backup: copy failed: " << dst.error() << "\n";
      sqlite3_close(dst.db);
      // Cleared so that the handle's destructor does not close it a second time.
      dst.db = nullptr;
      std::filesystem::remove(partial);
      return 1;
    }
    // A single self-contained file: no write-ahead log beside it.
    sqlite3_exec(dst.db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    const std::string check = integrity(dst.db);
    if (check != "ok") {
      std::cerr << "turnaki-server backup: the copy fails its integrity check: " << check << "\n";
      std::filesystem::remove(partial);
      return 1;
    }
  }
  // "rb+" opens without truncating. The sync puts the contents on disk before the rename gives
  // them the final name.
  if (std::FILE* f = std::fopen(partial.c_str(), "rb+")) {
    fsync(fileno(f));
    std::fclose(f);
  }
  std::filesystem::rename(partial, target);
  std::cout << "turnaki-server backup: " << source << " copied to " << target << " ("
            << std::filesystem::file_size(target) << " bytes, integrity ok)\n";
  return 0;
}

int run_migrate(const Config& cfg) {
  auto db = Database::open(database_location(cfg));
  // Read on both sides of migrate() to report what changed: 0 before and 3 after prints "schema at
  // version 3 (was 0)", while equal versions print "nothing to apply".
  const auto before = schema_version(*db);
  migrate(*db);
  const auto after = schema_version(*db);
  std::cout << "turnaki-server migrate: schema at version " << after;
  if (after == before)
    std::cout << ", nothing to apply\n";
  else
    std::cout << " (was " << before << ")\n";
  return 0;
}

}  // namespace turnaki
