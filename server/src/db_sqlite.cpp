/*
 * Runs SQL on SQLite behind the Connection and Database interfaces. A query's text is looked up in
 * a per-connection statement cache, or compiled with its placeholders rewritten; then its
 * parameters are bound and the rows come back as text cells in a Result. SQLite failures are
 * thrown as DbError with five-character SQLSTATE codes. Connections made by one database share a
 * mutex, which begin() takes and query() gives back when COMMIT or ROLLBACK passes through it.
 */
#include <sqlite3.h>

#include <mutex>
#include <unordered_map>

#include "db.hpp"
#include "metrics.hpp"

namespace turnaki {
namespace {

std::string code_for(int extended) {
  switch (extended) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
      return "23505";
    case SQLITE_CONSTRAINT_FOREIGNKEY:
      return "23503";
    case SQLITE_CONSTRAINT_NOTNULL:
      return "23502";
    case SQLITE_CONSTRAINT_CHECK:
      return "23514";
    default:
      break;
  }
  // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
  // 0xff is 5, SQLITE_BUSY. Busy and locked variants thus all become 40001, the SQLSTATE for a
  // serialization failure.
  const int primary = extended & 0xff;
  if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) return "40001";
  return "XX000";
}

// "$12" placeholders become "?12", which SQLite binds by number.
std::string to_sqlite_placeholders(std::string_view sql) {
  std::string out(sql);
  for (auto& c : out)
    if (c == '$') c = '?';
  return out;
}

class SqliteConnection final : public Connection {
 public:
  SqliteConnection(const std::string& path, std::mutex& writer) : writer_(writer, std::defer_lock) {
    const int rc =
        sqlite3_open_v2(path.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      // A failed open usually still yields a handle. Its message must be copied before the close,
      // and the close must happen here because a throwing constructor never reaches the
      // destructor.
      const std::string msg = db_ ? sqlite3_errmsg(db_) : "cannot open database";
      sqlite3_close(db_);
      db_ = nullptr;
      throw DbError("XX000", "cannot open " + path + ": " + msg);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 5000);
    // SQLite keeps foreign_keys per connection and off by default, so this has to run for every
    // connection opened.
    exec_script("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
  }
  ~SqliteConnection() override {
    // sqlite3_close refuses to close a connection that still has unfinalized statements, so the
    // cache goes first.
    for (auto& [_, stmt] : cache_) sqlite3_finalize(stmt);
    sqlite3_close(db_);
  }
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  Dialect dialect() const override { return Dialect::Sqlite; }

  // SQLite has one writer at a time. Transactions in this process queue on a mutex instead of
  // meeting in SQLite's busy handler, which sleeps in growing steps and left writers idle while
  // the file was free.
  void begin() override {
    writer_.lock();
    try {
      // IMMEDIATE takes SQLite's write lock at once, so the transaction cannot fail later when a
      // read turns into a write.
      query("BEGIN IMMEDIATE", {});
    } catch (...) {
      writer_.unlock();
      throw;
    }
  }

  void exec_script(std::string_view sql) override {
    char* err = nullptr;
    const std::string s(sql);
    if (sqlite3_exec(db_, s.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
      const std::string msg = err ? err : "script failed";
      sqlite3_free(err);
      throw DbError(code_for(sqlite3_extended_errcode(db_)), msg);
    }
  }

  Result query(std::string_view sql, const Params& params) override {
    const StatementTimer timed;
    if (writer_.owns_lock() && (sql == "COMMIT" || sql == "ROLLBACK")) {
      // The transaction ends here (commit() and rollback() come through this), whatever the
      // outcome: a failed COMMIT leaves it open only for the ROLLBACK that follows.
      struct Release {
        SqliteConnection& c;
        bool rollback;
        ~Release() {
          // Runs after run() has reset its statement. Autocommit is back on once a COMMIT
          // succeeds; if it is still off, the mutex stays held until ROLLBACK, which gives it up
          // even when it fails.
          if (rollback || sqlite3_get_autocommit(c.db_)) c.writer_.unlock();
        }
      } release{*this, sql == "ROLLBACK"};
      return run(sql, params);
    }
    return run(sql, params);
  }

 private:
  Result run(std::string_view sql, const Params& params) {
    sqlite3_stmt* stmt = prepare(sql);
    struct Reset {
      sqlite3_stmt* s;
      // Runs on a throw as well, so a cached statement goes back without old bindings and without
      // holding a read transaction open.
      ~Reset() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
      }
    } reset{stmt};
    for (std::size_t i = 0; i < params.size(); ++i) {
      const int idx = static_cast<int>(i + 1);
      int rc = SQLITE_OK;
      if (std::holds_alternative<std::nullptr_t>(params[i])) {
        rc = sqlite3_bind_null(stmt, idx);
      } else if (const auto* s = std::get_if<std::string>(&params[i])) {
        rc = sqlite3_bind_text64(stmt, idx, s->data(), s->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
      } else {
        rc = sqlite3_bind_int64(stmt, idx, std::get<std::int64_t>(params[i]));
      }
      // SQLITE_RANGE is let through: parameters beyond the highest placeholder number are ignored.
      if (rc != SQLITE_OK && rc != SQLITE_RANGE) throw DbError("XX000", sqlite3_errmsg(db_));
    }
    Result r;
    const int ncol = sqlite3_column_count(stmt);
    for (int c = 0; c < ncol; ++c) r.columns.emplace_back(sqlite3_column_name(stmt, c));
    for (;;) {
      const int rc = sqlite3_step(stmt);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW)
        throw DbError(code_for(sqlite3_extended_errcode(db_)), sqlite3_errmsg(db_));
      std::vector<Cell> row;
      row.reserve(static_cast<std::size_t>(ncol));
      for (int c = 0; c < ncol; ++c) {
        if (sqlite3_column_type(stmt, c) == SQLITE_NULL) {
          row.emplace_back(std::nullopt);
        } else {
          // Text is fetched before its length, since the fetch may convert the value: an integer
          // 42 becomes "42" with 2 bytes. Using the length also keeps embedded zero bytes.
          const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
          row.emplace_back(std::string(t, static_cast<std::size_t>(sqlite3_column_bytes(stmt, c))));
        }
      }
      r.rows.push_back(std::move(row));
    }
    r.affected = sqlite3_changes64(db_);
    return r;
  }

  sqlite3_stmt* prepare(std::string_view sql) {
    std::string key(sql);
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    const std::string s = to_sqlite_placeholders(sql);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db_, s.c_str(), static_cast<int>(s.size()), SQLITE_PREPARE_PERSISTENT,
                           &stmt, nullptr) != SQLITE_OK)
      throw DbError(code_for(sqlite3_extended_errcode(db_)), sqlite3_errmsg(db_));
    if (cache_.size() > 256) {
      // The cache holds at most 257 statements; the next new text empties it whole. The statement
      // just compiled is not in it yet, so it survives, and run() has no other one in use.
      for (auto& [_, old] : cache_) sqlite3_finalize(old);
      cache_.clear();
    }
    cache_.emplace(std::move(key), stmt);
    return stmt;
  }

  // Held from begin() to the end of the transaction. If the connection is destroyed in between,
  // the destructor body closes the database, rolling back, before this member releases the mutex.
  std::unique_lock<std::mutex> writer_;
  sqlite3* db_ = nullptr;
  std::unordered_map<std::string, sqlite3_stmt*> cache_;
};

class SqliteDatabase final : public Database {
 public:
  explicit SqliteDatabase(std::string path) : path_(std::move(path)) {}
  Dialect dialect() const override { return Dialect::Sqlite; }

 protected:
  std::unique_ptr<Connection> connect() override {
    return std::make_unique<SqliteConnection>(path_, writer_);
  }

 private:
  std::string path_;
  std::mutex writer_;
};

}  // namespace

std::unique_ptr<Database> open_sqlite(const std::string& path) {
  return std::make_unique<SqliteDatabase>(path);
}

}  // namespace turnaki
