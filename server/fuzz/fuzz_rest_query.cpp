// libFuzzer target: hostile query strings and JSON bodies through the table interface's reader.
// The first line is a query string; the rest is a JSON body converted column by column.
#include <cstddef>
#include <cstdint>
#include <string>

#include "http.hpp"
#include "rest.hpp"
#include "rest_query.hpp"
#include "rest_tables.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const auto newline = input.find('\n');
  const std::string query = input.substr(0, newline);
  const std::string body = newline == std::string::npos ? "" : input.substr(newline + 1);
  const turnaki::TableDef* table = turnaki::find_table("saved_items");
  const auto params = turnaki::parse_query(query);
  const auto parsed = turnaki::parse_rest_query(
      params, [&](const std::string& c) { return table->column(c) != nullptr; });
  if (const auto* q = std::get_if<turnaki::RestQuery>(&parsed)) {
    turnaki::SqlBuilder sql;
    (void)turnaki::append_where(sql, *table, q->filters, q->any_of);
  }
  if (const auto json = turnaki::parse_json(body); json && json->is_object()) {
    for (const auto& [key, value] : json->items())
      if (const auto* column = table->column(key)) (void)turnaki::json_value(*column, value);
  }
  return 0;
}
