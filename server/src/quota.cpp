/*
 * Works out how much of the quota a row or a whole account takes up, counted in characters of its
 * text and JSON columns. Incoming rows are measured from their JSON, stored rows from their cells,
 * and whole accounts with LENGTH inside the database. Other column types count nowhere, so the
 * figures can be added to and subtracted from each other.
 */
#include "quota.hpp"

#include "server.hpp"

namespace turnaki {
namespace {

// Characters in UTF-8 text, as the databases' LENGTH counts them.
long long characters(std::string_view s) {
  long long n = 0;
  // Bytes of the form 10xxxxxx continue a character and are skipped: "é" is C3 A9 and counts as 1.
  for (const char c : s)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

bool counted(const ColumnDef& c) { return c.type == ColType::Text || c.type == ColType::Json; }

}  // namespace

long long value_size(const nlohmann::json& v) {
  if (v.is_null()) return 0;
  if (v.is_string()) return characters(v.get_ref<const std::string&>());
  return characters(v.dump());
}

long long row_size(const TableDef& t, const nlohmann::json& row) {
  long long n = 0;
  for (const auto& [key, value] : row.items())
    if (const ColumnDef* c = t.column(key); c && counted(*c)) n += value_size(value);
  return n;
}

long long stored_row_size(const TableDef& t, const Result& r, std::size_t row,
                          const nlohmann::json* only) {
  long long n = 0;
  for (const auto& c : t.columns)
    if (counted(c) && (!only || only->contains(c.name)))
      if (const Cell cell = r.get(row, c.name)) n += characters(*cell);
  return n;
}

Usage measure_usage(Connection& c, const std::string& uid) {
  std::string rows, bytes;
  for (const TableDef& t : all_tables()) {
    if (!t.quota) continue;
    std::string size;
    // Without COALESCE one null column would make the row's whole sum null.
    for (const auto& col : t.columns)
      if (counted(col))
        size += (size.empty() ? "" : " + ") + ("COALESCE(LENGTH(" + col.name + "), 0)");
    const std::string where = " FROM " + t.name + " WHERE " + t.access.owner + " = $1)";
    rows += (rows.empty() ? "" : " + ") + ("(SELECT COUNT(*)" + where);
    // SUM over no rows is null, so an account without rows needs this outer COALESCE to read as 0.
    bytes += (bytes.empty() ? "" : " + ") + ("(SELECT COALESCE(SUM(" + size + "), 0)" + where);
  }
  const auto r = c.query("SELECT " + rows + " AS n_rows, " + bytes + " AS n_bytes", {uid});
  return {std::stoll(r.text(0, "n_rows")), std::stoll(r.text(0, "n_bytes"))};
}

Response quota_exceeded(const std::string& what) {
  return rest_error(413, "53400", "Account storage quota reached: " + what,
                    "Delete documents, versions or share links to make room.");
}

}  // namespace turnaki
