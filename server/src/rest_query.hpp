#pragma once
// Reads the query string the table interface's client produces into a structured query. Only
// plain column names are accepted as identifiers, and every value stays a value: the SQL is
// later built from the table's own column list with bound parameters.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace turnaki {

struct Filter {
  std::string column;
  std::string op;  // eq neq gt gte lt lte in is
  bool negate = false;
  std::vector<std::string> values;  // one value, or the list of `in`
};

struct Order {
  std::string column;
  bool descending = false;
  std::optional<bool> nulls_first;
};

struct RestQuery {
  std::vector<std::string> select;          // empty: every column
  std::vector<Filter> filters;              // all must hold
  std::vector<std::vector<Filter>> any_of;  // each group: at least one must hold
  std::vector<Order> order;
  std::optional<long long> limit;
  std::optional<long long> offset;
  std::vector<std::string> columns;  // insert/upsert column list
  std::string on_conflict;
};

struct QueryError {
  std::string code;  // PGRST100 parse error, PGRST204/42703 unknown column
  std::string message;
};

// Caps that keep a hostile query string cheap to refuse.
constexpr std::size_t kMaxFilterTerms = 64;
constexpr std::size_t kMaxInValues = 500;
constexpr std::size_t kMaxValueBytes = 8192;

using ColumnCheck = std::function<bool(const std::string&)>;

std::variant<RestQuery, QueryError> parse_rest_query(
    const std::vector<std::pair<std::string, std::string>>& params, const ColumnCheck& is_column);

}  // namespace turnaki
