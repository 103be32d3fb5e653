#pragma once
// One small interface over SQLite and PostgreSQL. Statements use $1, $2… placeholders and only
// the subset of SQL both engines share; values always travel as bound parameters.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace turnaki {

using Param = std::variant<std::nullptr_t, std::string, std::int64_t>;
using Params = std::vector<Param>;
using Cell = std::optional<std::string>;

struct Result {
  std::vector<std::string> columns;
  std::vector<std::vector<Cell>> rows;
  std::int64_t affected = 0;

  bool empty() const { return rows.empty(); }
  int column(std::string_view name) const;
  // The cell of `name` in row `r`; nothing for NULL or an unknown column.
  Cell get(std::size_t r, std::string_view name) const;
  std::string text(std::size_t r, std::string_view name) const { return get(r, name).value_or(""); }
};

// Errors carry a SQLSTATE-like code both engines map to: 23505 unique, 23503 foreign key,
// 23502 not null, 40001 busy or serialisation, XX000 anything else.
class DbError : public std::runtime_error {
 public:
  DbError(std::string code, const std::string& message)
      : std::runtime_error(message), code_(std::move(code)) {}
  const std::string& code() const { return code_; }

 private:
  std::string code_;
};

enum class Dialect { Sqlite, Postgres };

class Connection {
 public:
  virtual ~Connection() = default;
  virtual Result query(std::string_view sql, const Params& params = {}) = 0;
  // Several statements without parameters (migrations).
  virtual void exec_script(std::string_view sql) = 0;
  virtual Dialect dialect() const = 0;
  // Opens a write transaction (SQLite takes its write lock at once).
  virtual void begin() = 0;
  void commit() { query("COMMIT"); }
  void rollback() { query("ROLLBACK"); }
};

class Database;

class PooledConnection {
 public:
  PooledConnection(Database* db, std::unique_ptr<Connection> c) : db_(db), c_(std::move(c)) {}
  PooledConnection(PooledConnection&&) = default;
  PooledConnection& operator=(PooledConnection&&) = delete;
  ~PooledConnection();
  Connection* operator->() { return c_.get(); }
  Connection& operator*() { return *c_; }
  // A connection that failed mid-way is closed instead of going back to the pool.
  void discard() { broken_ = true; }

 private:
  Database* db_;
  std::unique_ptr<Connection> c_;
  bool broken_ = false;
};

class Database {
 public:
  // "postgresql://…" or "postgres://…" opens PostgreSQL; anything else is a SQLite file path.
  static std::unique_ptr<Database> open(const std::string& url_or_path);
  virtual ~Database() = default;
  PooledConnection acquire();
  void give_back(std::unique_ptr<Connection> c);
  virtual Dialect dialect() const = 0;

 protected:
  virtual std::unique_ptr<Connection> connect() = 0;

 private:
  std::mutex m_;
  std::vector<std::unique_ptr<Connection>> idle_;
};

// Runs `body` in a transaction, retrying a few times when the database reports contention.
template <typename F>
auto with_transaction(Database& db, F&& body) {
  for (int attempt = 0;; ++attempt) {
    auto conn = db.acquire();
    try {
      conn->begin();
      if constexpr (std::is_void_v<decltype(body(*conn))>) {
        body(*conn);
        conn->commit();
        return;
      } else {
        auto out = body(*conn);
        conn->commit();
        return out;
      }
    } catch (const DbError& e) {
      try {
        conn->rollback();
      } catch (...) {
        conn.discard();
      }
      if (e.code() != "40001" || attempt >= 4) throw;
    } catch (...) {
      try {
        conn->rollback();
      } catch (...) {
        conn.discard();
      }
      throw;
    }
  }
}

std::unique_ptr<Database> open_sqlite(const std::string& path);
std::unique_ptr<Database> open_postgres(const std::string& url);

}  // namespace turnaki
