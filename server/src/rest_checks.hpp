#pragma once
// Each table's own checks on a row about to be written through the table interface: who the row
// must belong to, which values it may hold, and the defaults it gets on insert.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "db.hpp"
#include "http.hpp"
#include "rest_tables.hpp"
#include "server.hpp"

namespace turnaki {

// A row on its way in. `row` holds only the columns being written; on insert the checks may
// complete it (the forced owner, defaults).
struct RowWrite {
  Connection& db;
  const TableDef& table;
  const Caller& caller;
  nlohmann::json& row;
  bool insert;

  bool service() const { return caller.role == Role::Service; }
  // The column must hold the caller's own id (filled in on insert when missing). The service
  // may write any value.
  bool force_caller(const char* column);
};

Response policy_violation(const TableDef& t, const std::string& why = "");
Response bad_value(const std::string& message);

std::optional<Response> check_saved_item(RowWrite& w);
std::optional<Response> check_item_version(RowWrite& w);
std::optional<Response> check_share_link(RowWrite& w);
std::optional<Response> check_profile(RowWrite& w);
std::optional<Response> check_public_template(RowWrite& w);
std::optional<Response> check_friendship(RowWrite& w);
std::vector<std::pair<std::string, std::string>> friendship_pair_key(const nlohmann::json& row);

}  // namespace turnaki
