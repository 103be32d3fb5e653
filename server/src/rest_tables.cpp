#include "rest_tables.hpp"

namespace turnaki {

namespace {
using C = ColType;

const std::vector<TableDef>& tables() {
  static const std::vector<TableDef> all = {
      {"saved_items",
       {{"id", C::Text, false, false},
        {"owner_id", C::Text, true, true},
        {"type", C::Text, true, true},
        {"title", C::Text, true, true},
        {"description", C::Text, true, true},
        {"config", C::Json, true, true},
        {"thumbnail", C::Text, true, true},
        {"is_archived", C::Bool, true, true},
        {"created_at", C::Time, false, false},
        {"updated_at", C::Time, false, false}},
       "id",
       true,
       true,
       true,
       true,
       true},
      {"item_versions",
       {{"id", C::Text, false, false},
        {"item_id", C::Text, true, false},
        {"owner_id", C::Text, true, false},
        {"title", C::Text, true, false},
        {"config", C::Json, true, false},
        {"created_at", C::Time, false, false}},
       "id",
       true,
       false,
       true,
       true},
      {"share_links",
       {{"id", C::Text, true, false},
        {"item_id", C::Text, true, false},
        {"owner_id", C::Text, true, true},
        {"type", C::Text, true, false},
        {"title", C::Text, true, true},
        {"snapshot", C::Json, true, false},
        {"include_results", C::Bool, true, true},
        {"include_design", C::Bool, true, true},
        {"allow_remix", C::Bool, true, true},
        {"is_public", C::Bool, true, true},
        {"expires_at", C::Time, true, false},
        {"created_at", C::Time, false, false},
        {"updated_at", C::Time, false, false}},
       "id",
       false,
       true,
       true,
       true},
      {"profiles",
       {{"id", C::Text, true, true},
        {"username", C::Text, true, true},
        {"display_name", C::Text, true, true},
        {"avatar_url", C::Text, true, true},
        {"bio", C::Text, true, true},
        {"showcase_template_ids", C::Json, true, true},
        {"created_at", C::Time, false, false},
        {"updated_at", C::Time, false, false}},
       "id",
       false,
       true,
       true,
       true},
      {"public_templates",
       {{"id", C::Text, false, false},
        {"type", C::Text, true, true},
        {"title", C::Text, true, true},
        {"description", C::Text, true, true},
        {"category", C::Text, true, true},
        {"template_code", C::Text, true, true},
        {"config", C::Json, true, true},
        {"created_by", C::Text, true, true},
        {"is_featured", C::Bool, true, true},
        {"created_at", C::Time, false, false},
        {"updated_at", C::Time, false, false}},
       "id",
       true,
       true,
       true,
       true},
      {"friendships",
       {{"id", C::Text, false, false},
        {"requester", C::Text, true, false},
        {"addressee", C::Text, true, false},
        {"status", C::Text, true, true},
        {"created_at", C::Time, false, false},
        {"updated_at", C::Time, false, false}},
       "id",
       true,
       true,
       true,
       true},
      {"usage_counters",
       {{"metric", C::Text, false, false},
        {"period", C::Text, false, false},
        {"count", C::Int, false, false}},
       "metric",
       false,
       false,
       false,
       false},
      {"user_usage_counters",
       {{"user_id", C::Text, false, false},
        {"metric", C::Text, false, false},
        {"period", C::Text, false, false},
        {"count", C::Int, false, false}},
       "user_id",
       false,
       false,
       false,
       false},
  };
  return all;
}
}  // namespace

const ColumnDef* TableDef::column(const std::string& n) const {
  for (const auto& c : columns)
    if (c.name == n) return &c;
  return nullptr;
}

std::string TableDef::column_list(const std::vector<std::string>& only) const {
  std::string out;
  for (const auto& c : columns) {
    if (!only.empty() && std::find(only.begin(), only.end(), c.name) == only.end() && c.name != key)
      continue;
    if (!out.empty()) out += ", ";
    out += c.name;
  }
  return out;
}

const TableDef* find_table(const std::string& name) {
  for (const auto& t : tables())
    if (t.name == name) return &t;
  return nullptr;
}

nlohmann::json cell_json(const Cell& cell, ColType type) {
  if (!cell) return nullptr;
  switch (type) {
    case ColType::Bool:
      return *cell == "1" || *cell == "t" || *cell == "true";
    case ColType::Int:
      try {
        return std::stoll(*cell);
      } catch (...) {
        return 0;
      }
    case ColType::Json: {
      auto j = nlohmann::json::parse(*cell, nullptr, false);
      return j.is_discarded() ? nlohmann::json() : j;
    }
    default:
      return *cell;
  }
}

nlohmann::json row_json(const TableDef& t, const Result& r, std::size_t row,
                        const std::vector<std::string>& only) {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& c : t.columns) {
    if (!only.empty() && std::find(only.begin(), only.end(), c.name) == only.end()) continue;
    out[c.name] = cell_json(r.get(row, c.name), c.type);
  }
  return out;
}

}  // namespace turnaki
