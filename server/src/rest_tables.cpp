/*
 * Holds the list that describes the tables served by the interface, and turns database cells into
 * JSON by column type. The list gives each table its columns, key, access rule and, where needed,
 * the check and derived functions that work on its rows. find_table and TableDef::column look up
 * names in it and return null for unknown ones. column_list produces the columns for a statement,
 * and row_json builds the answer object from a result row with cell_json. The list is built once
 * and is constant afterwards, so pointers into it stay valid while the program runs.
 */
#include "rest_tables.hpp"

#include "rest_checks.hpp"

// The list below names each field it sets and leaves the rest to their defaults, which GCC's
// -Wextra would report for every row.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif

namespace turnaki {

namespace {
using C = ColType;
using W = Writes;

// Every table and its access rule, in one list.
const std::vector<TableDef>& tables() {
  // Designated initializers must follow the order in which the struct declares its members, so a
  // new field goes in its declared place. A column without a W value takes the default of
  // ColumnDef, as id and created_at do in saved_items. A table that clients can write names its
  // check here; the two counter tables are read_only and have none.
  static const std::vector<TableDef> all = {
      {.name = "saved_items",
       .columns = {{"id", C::Text},
                   {"owner_id", C::Text, W::Always},
                   {"type", C::Text, W::Always},
                   {"title", C::Text, W::Always},
                   {"description", C::Text, W::Always},
                   {"config", C::Json, W::Always},
                   {"thumbnail", C::Text, W::Always},
                   {"is_archived", C::Bool, W::Always},
                   {"created_at", C::Time},
                   {"updated_at", C::Time}},
       .key = "id",
       .server_id = true,
       .client_uuid = true,
       .has_created_at = true,
       .has_updated_at = true,
       .access = {.owner = "owner_id"},
       .quota = true,
       .check = check_saved_item},
      {.name = "item_versions",
       .columns = {{"id", C::Text},
                   {"item_id", C::Text, W::OnInsert},
                   {"owner_id", C::Text, W::OnInsert},
                   {"title", C::Text, W::OnInsert},
                   {"config", C::Json, W::OnInsert},
                   {"created_at", C::Time}},
       .key = "id",
       .server_id = true,
       .has_created_at = true,
       .access = {.owner = "owner_id", .update = false},
       .quota = true,
       .check = check_item_version},
      {.name = "share_links",
       .columns = {{"id", C::Text, W::OnInsert},
                   {"item_id", C::Text, W::OnInsert},
                   {"owner_id", C::Text, W::Always},
                   {"type", C::Text, W::OnInsert},
                   {"title", C::Text, W::Always},
                   {"snapshot", C::Json, W::OnInsert},
                   {"include_results", C::Bool, W::Always},
                   {"include_design", C::Bool, W::Always},
                   {"allow_remix", C::Bool, W::Always},
                   {"is_public", C::Bool, W::Always},
                   {"expires_at", C::Time, W::OnInsert},
                   {"created_at", C::Time},
                   {"updated_at", C::Time}},
       .key = "id",
       .has_created_at = true,
       .has_updated_at = true,
       .access = {.owner = "owner_id"},
       .quota = true,
       .check = check_share_link},
      {.name = "profiles",
       .columns = {{"id", C::Text, W::Always},
                   {"username", C::Text, W::Always},
                   {"display_name", C::Text, W::Always},
                   {"avatar_url", C::Text, W::Always},
                   {"bio", C::Text, W::Always},
                   {"showcase_template_ids", C::Json, W::Always},
                   {"created_at", C::Time},
                   {"updated_at", C::Time}},
       .key = "id",
       .has_created_at = true,
       .has_updated_at = true,
       .access = {.public_read = true, .owner = "id", .remove = false},
       .check = check_profile},
      {.name = "public_templates",
       .columns = {{"id", C::Text},
                   {"type", C::Text, W::Always},
                   {"title", C::Text, W::Always},
                   {"description", C::Text, W::Always},
                   {"category", C::Text, W::Always},
                   {"template_code", C::Text, W::Always},
                   {"config", C::Json, W::Always},
                   {"created_by", C::Text, W::Always},
                   {"is_featured", C::Bool, W::Always},
                   {"created_at", C::Time},
                   {"updated_at", C::Time}},
       .key = "id",
       .server_id = true,
       .has_created_at = true,
       .has_updated_at = true,
       .access = {.public_read = true, .owner = "created_by"},
       .quota = true,
       .check = check_public_template},
      // Only the addressee accepts a request; either party may read or remove it.
      {.name = "friendships",
       .columns = {{"id", C::Text},
                   {"requester", C::Text, W::OnInsert},
                   {"addressee", C::Text, W::OnInsert},
                   {"status", C::Text, W::Always},
                   {"created_at", C::Time},
                   {"updated_at", C::Time}},
       .key = "id",
       .server_id = true,
       .has_created_at = true,
       .has_updated_at = true,
       .access = {.parties = {"requester", "addressee"}, .updater = "addressee"},
       .check = check_friendship,
       .derived = friendship_pair_key},
      // Counters change only through bump_usage, whoever asks.
      {.name = "usage_counters",
       .columns = {{"metric", C::Text}, {"period", C::Text}, {"count", C::Int}},
       .key = "metric",
       .access = {.public_read = true, .read_only = true}},
      {.name = "user_usage_counters",
       .columns =
           {{"user_id", C::Text}, {"metric", C::Text}, {"period", C::Text}, {"count", C::Int}},
       .key = "user_id",
       .access = {.read_only = true, .owner = "user_id"}},
  };
  return all;
}
}  // namespace

// Compares the exact name and returns a pointer into this table's own columns, which the caller
// must not free. Callers have to test for null before using it.
const ColumnDef* TableDef::column(const std::string& n) const {
  for (const auto& c : columns)
    if (c.name == n) return &c;
  return nullptr;
}

// Names come from the table and never from `only`, so an unknown name in `only` is ignored. The
// order is that of the table, whatever order was asked for.
std::string TableDef::column_list(const std::vector<std::string>& only) const {
  std::string out;
  for (const auto& c : columns) {
    // An empty `only` means every column. The key is added even when it was not asked for: on
    // saved_items, {"title"} gives "id, title".
    if (!only.empty() && std::find(only.begin(), only.end(), c.name) == only.end() && c.name != key)
      continue;
    if (!out.empty()) out += ", ";
    out += c.name;
  }
  return out;
}

const std::vector<TableDef>& all_tables() { return tables(); }

// A linear search by exact name; null means that the name is not in the list.
const TableDef* find_table(const std::string& name) {
  for (const auto& t : tables())
    if (t.name == name) return &t;
  return nullptr;
}

// Cells arrive as text or as null, and the column's declared type decides which JSON value comes
// out.
nlohmann::json cell_json(const Cell& cell, ColType type) {
  // Comes before the switch because each case reads *cell. A null stays a JSON null for every
  // type, so a null Bool is not turned into false.
  if (!cell) return nullptr;
  switch (type) {
    case ColType::Bool:
      // Takes several spellings of true; other text, such as "0" or "f", becomes false.
      return *cell == "1" || *cell == "t" || *cell == "true";
    case ColType::Int:
      // stoll throws on text that does not start with a number and on values out of range. Both
      // give 0, so one odd cell does not fail the whole answer.
      try {
        return std::stoll(*cell);
      } catch (...) {
        return 0;
      }
    case ColType::Json: {
      // The false argument turns exceptions off: text that is not valid JSON comes back as a
      // discarded value, which is replaced by null. Valid text is nested as real JSON and not as a
      // quoted string.
      auto j = nlohmann::json::parse(*cell, nullptr, false);
      return j.is_discarded() ? nlohmann::json() : j;
    }
    // Text and Time cells go out unchanged as strings.
    default:
      return *cell;
  }
}

// Builds one object from row number `row` of the result, which should hold the columns that are
// asked for here.
nlohmann::json row_json(const TableDef& t, const Result& r, std::size_t row,
                        const std::vector<std::string>& only) {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& c : t.columns) {
    // Unlike column_list, this does not add the key: with {"title"} the statement can read id and
    // title while the object holds only title.
    if (!only.empty() && std::find(only.begin(), only.end(), c.name) == only.end()) continue;
    out[c.name] = cell_json(r.get(row, c.name), c.type);
  }
  return out;
}

}  // namespace turnaki
