/*
 * Implements the database interface over libpq. query prepares each distinct SQL text once per
 * connection, runs it with text parameters and copies the rows into a Result, while exec_script
 * sends its text unprepared. Both pass their results through check, which turns failures into
 * DbError codes that with_transaction can act on.
 */
#include <libpq-fe.h>

#include <unordered_map>

#include "db.hpp"
#include "metrics.hpp"

namespace turnaki {
namespace {

class PgConnection final : public Connection {
 public:
  explicit PgConnection(const std::string& url) : conn_(PQconnectdb(url.c_str())) {
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
      // The message is copied before PQfinish frees it. PQfinish is needed even after a failed
      // connection, and the destructor does not run when a constructor throws.
      const std::string msg = conn_ ? PQerrorMessage(conn_) : "cannot connect";
      PQfinish(conn_);
      conn_ = nullptr;
      throw DbError("08000", "cannot connect to PostgreSQL: " + msg);
    }
    // Drops server notices, which libpq would otherwise print to standard error.
    PQsetNoticeProcessor(
        conn_, [](void*, const char*) {}, nullptr);
  }
  ~PgConnection() override { PQfinish(conn_); }
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;

  Dialect dialect() const override { return Dialect::Postgres; }
  void begin() override { query("BEGIN", {}); }

  void exec_script(std::string_view sql) override {
    const std::string s(sql);
    PGresult* res = PQexec(conn_, s.c_str());
    check(res);
    PQclear(res);
  }

  Result query(std::string_view sql, const Params& params) override {
    const StatementTimer timed;
    std::vector<std::string> storage;
    // Without this, growth could move the strings and leave earlier pointers in values dangling.
    // Text parameters point straight into params.
    storage.reserve(params.size());
    // An entry left null is sent as SQL NULL, which is how a nullptr parameter travels.
    std::vector<const char*> values(params.size(), nullptr);
    for (std::size_t i = 0; i < params.size(); ++i) {
      if (const auto* s = std::get_if<std::string>(&params[i])) {
        values[i] = s->c_str();
      } else if (const auto* n = std::get_if<std::int64_t>(&params[i])) {
        storage.push_back(std::to_string(*n));
        values[i] = storage.back().c_str();
      }
    }
    const std::string& name = statement_name(sql, static_cast<int>(params.size()));
    // The null arrays and the final 0 select text format both ways, so an integer 42 arrives as
    // the cell "42".
    PGresult* res = PQexecPrepared(conn_, name.c_str(), static_cast<int>(params.size()),
                                   values.data(), nullptr, nullptr, 0);
    check(res);
    Result r;
    const int ncol = PQnfields(res);
    const int nrow = PQntuples(res);
    for (int c = 0; c < ncol; ++c) r.columns.emplace_back(PQfname(res, c));
    r.rows.reserve(static_cast<std::size_t>(nrow));
    for (int i = 0; i < nrow; ++i) {
      std::vector<Cell> row;
      row.reserve(static_cast<std::size_t>(ncol));
      for (int c = 0; c < ncol; ++c) {
        if (PQgetisnull(res, i, c))
          row.emplace_back(std::nullopt);
        else
          row.emplace_back(
              std::string(PQgetvalue(res, i, c), static_cast<std::size_t>(PQgetlength(res, i, c))));
      }
      r.rows.push_back(std::move(row));
    }
    const char* tuples = PQcmdTuples(res);
    // The count is an empty string for commands such as BEGIN, and stoll would throw on that.
    r.affected = tuples && *tuples ? std::stoll(tuples) : 0;
    PQclear(res);
    return r;
  }

 private:
  // Names run s0, s1 and so on from the map's size, and stay unique because entries are never
  // removed. The returned reference survives later insertions, as unordered_map does not move its
  // elements.
  const std::string& statement_name(std::string_view sql, int nparams) {
    std::string key(sql);
    if (auto it = prepared_.find(key); it != prepared_.end()) return it->second;
    // Built in two steps: GCC 12 misreads "s" + to_string as an overlapping copy (-Wrestrict).
    std::string name = "s";
    name += std::to_string(prepared_.size());
    PGresult* res = PQprepare(conn_, name.c_str(), key.c_str(), nparams, nullptr);
    check(res);
    PQclear(res);
    return prepared_.emplace(std::move(key), std::move(name)).first->second;
  }

  // Frees the result itself before throwing, so callers clear it only on success. Code and message
  // are copied first because they point into it.
  void check(PGresult* res) {
    const auto status = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
    std::string code = "XX000";
    std::string msg = PQerrorMessage(conn_);
    if (res) {
      if (const char* s = PQresultErrorField(res, PG_DIAG_SQLSTATE)) code = s;
      if (const char* m = PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY)) msg = m;
      PQclear(res);
    }
    // A deadlock gets the contention code, so with_transaction retries it.
    if (code == "40P01") code = "40001";
    // A lost connection overrides the server's code and is not retried.
    if (PQstatus(conn_) != CONNECTION_OK) code = "08006";
    throw DbError(code, msg);
  }

  PGconn* conn_ = nullptr;
  std::unordered_map<std::string, std::string> prepared_;
};

class PgDatabase final : public Database {
 public:
  explicit PgDatabase(std::string url) : url_(std::move(url)) {}
  Dialect dialect() const override { return Dialect::Postgres; }

 protected:
  std::unique_ptr<Connection> connect() override { return std::make_unique<PgConnection>(url_); }

 private:
  std::string url_;
};

}  // namespace

// Opens no connection yet: a bad URL shows up at the first acquire.
std::unique_ptr<Database> open_postgres(const std::string& url) {
  return std::make_unique<PgDatabase>(url);
}

}  // namespace turnaki
