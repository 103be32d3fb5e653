#pragma once
// What one account keeps on the server (rows and bytes in the tables that hold its documents),
// measured against the operator's quota.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "db.hpp"
#include "http.hpp"
#include "rest_tables.hpp"

namespace turnaki {

struct Usage {
  long long rows = 0;
  long long bytes = 0;
};

// The stored size of a value: characters of text, of JSON as printed.
long long value_size(const nlohmann::json& v);
// The counted size of a row about to be written (its text and JSON columns).
long long row_size(const TableDef& t, const nlohmann::json& row);
// The counted size of a stored row, or of only the columns named in `only` when given.
long long stored_row_size(const TableDef& t, const Result& r, std::size_t row,
                          const nlohmann::json* only = nullptr);
// The account's usage over every table that counts towards the quota.
Usage measure_usage(Connection& c, const std::string& uid);
// The answer when a write would pass the quota.
Response quota_exceeded(const std::string& what);

}  // namespace turnaki
