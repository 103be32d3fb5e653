#pragma once
// Shared pieces of the table interface and the procedures.
#include <optional>
#include <string>

#include "db.hpp"
#include "http.hpp"
#include "rest_query.hpp"
#include "rest_tables.hpp"
#include "server.hpp"

namespace turnaki {

// Builds statement text from known identifiers and numbered placeholders only.
struct SqlBuilder {
  std::string text;
  Params params;
  std::string bind(Param p) {
    params.push_back(std::move(p));
    return "$" + std::to_string(params.size());
  }
};

// A request value for a column, converted to what the column stores; an error text otherwise.
std::variant<Param, QueryError> column_value(const ColumnDef& c, const std::string& text);
std::variant<Param, QueryError> json_value(const ColumnDef& c, const nlohmann::json& v);

// "cond AND cond …" for the filters, or an error.
std::optional<QueryError> append_where(SqlBuilder& sql, const TableDef& t,
                                       const std::vector<Filter>& all,
                                       const std::vector<std::vector<Filter>>& any_of);

Response db_error_response(const DbError& e);

}  // namespace turnaki
