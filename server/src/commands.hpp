#pragma once
// The operator's commands besides serving: each runs against the same database as the server
// (the same --data or --database) and exits; all are safe while the server runs.
#include <filesystem>
#include <string>
#include <vector>

#include "config.hpp"
#include "secrets.hpp"

namespace turnaki {

// Where the server keeps its data: the PostgreSQL URL, or the SQLite file in the data folder.
inline std::string database_location(const Config& cfg) {
  return cfg.database.empty() ? (std::filesystem::path(cfg.data_dir) / "turnaki.db").string()
                              : cfg.database;
}

// Each returns the process exit status and prints its own messages.
int run_backup(const Config& cfg, const std::vector<std::string>& operands);
int run_migrate(const Config& cfg);
int run_admin(const Config& cfg, const Secrets& secrets, const std::vector<std::string>& operands);

}  // namespace turnaki
