/*
 * Looks up result cells by column name, keeps a pool of idle connections and picks the engine from
 * the URL. acquire hands out a connection, and the PooledConnection destructor brings it back
 * unless it was discarded.
 */
#include "db.hpp"

namespace turnaki {

int Result::column(std::string_view name) const {
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (columns[i] == name) return static_cast<int>(i);
  return -1;
}

Cell Result::get(std::size_t r, std::string_view name) const {
  const int c = column(name);
  if (c < 0 || r >= rows.size()) return std::nullopt;
  return rows[r][static_cast<std::size_t>(c)];
}

PooledConnection::~PooledConnection() {
  // A moved-from holder has a null c_ and returns nothing.
  if (c_ && !broken_) db_->give_back(std::move(c_));
}

PooledConnection Database::acquire() {
  {
    std::lock_guard lock(m_);
    if (!idle_.empty()) {
      auto c = std::move(idle_.back());
      idle_.pop_back();
      return PooledConnection(this, std::move(c));
    }
  }
  // Connects outside the lock, so a slow connection does not hold up other threads.
  return PooledConnection(this, connect());
}

void Database::give_back(std::unique_ptr<Connection> c) {
  std::lock_guard lock(m_);
  // Limits idle connections, not open ones; a surplus one is closed.
  if (idle_.size() < 32) idle_.push_back(std::move(c));
}

std::unique_ptr<Database> Database::open(const std::string& url_or_path) {
  if (url_or_path.rfind("postgresql://", 0) == 0 || url_or_path.rfind("postgres://", 0) == 0)
    return open_postgres(url_or_path);
  return open_sqlite(url_or_path);
}

}  // namespace turnaki
