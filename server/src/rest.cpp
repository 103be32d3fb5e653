// Tables under /rest/v1: reads, inserts, upserts, updates and deletes in the shapes the client
// sends, with each table's access rules applied in the query itself.
#include "rest.hpp"

#include <regex>

#include "crypto.hpp"
#include "quota.hpp"
#include "rest_checks.hpp"
#include "timefmt.hpp"

namespace turnaki {
namespace {

using nlohmann::json;

// handle_rest picks the operation from the HTTP method. An upsert starts as Insert and is checked
// again as Update for a row that already exists.
enum class Op { Select, Insert, Update, Delete };

// Which rows a caller may touch: every filter in `all`, and at least one in `any` when given.
struct Scope {
  // A denied read answers with an empty list, a denied write with 401 or 403.
  bool denied = false;
  bool anonymous = false;  // denied because there is no signed-in user
  // When both lists are empty and denied is false, no row is held back. That is how the service
  // role and public reads get through.
  std::vector<Filter> all;
  std::vector<Filter> any;
};

Filter eq(const std::string& column, const std::string& value) {
  return Filter{column, "eq", false, {value}};
}

Scope scope_for(const TableDef& t, const Caller& c, Op op) {
  Scope s;
  const AccessRule& rule = t.access;
  const bool read = op == Op::Select;
  // Tested before the role, so not even the service role can write to a read-only table.
  if (rule.read_only && !read) {
    s.denied = true;
    return s;
  }
  if (c.role == Role::Service) return s;
  // Public rows need no user, so this has to come before the check for a signed-in caller.
  if (rule.public_read && read) return s;
  if (c.role != Role::Authenticated) {
    s.denied = true;
    s.anonymous = true;
    return s;
  }
  if ((op == Op::Update && !rule.update) || (op == Op::Delete && !rule.remove)) {
    s.denied = true;
    return s;
  }
  // An updater column takes the place of the owner column for updates. Reads and deletes of the
  // same table still go by owner or parties.
  if (op == Op::Update && !rule.updater.empty()) {
    s.all.push_back(eq(rule.updater, c.uid));
  } else if (!rule.owner.empty()) {
    s.all.push_back(eq(rule.owner, c.uid));
  } else if (!rule.parties.empty()) {
    // The caller needs to match just one of these columns, so they go into `any` and are joined
    // with OR.
    for (const auto& column : rule.parties) s.any.push_back(eq(column, c.uid));
  } else {
    // A table that names neither owner nor parties is closed to signed-in users, unless an earlier
    // rule let them in.
    s.denied = true;
  }
  return s;
}

std::string string_or(const json& row, const char* key, const std::string& fallback = "") {
  // A missing key, a null and a value of another type all give the fallback, so callers need only
  // test for an empty string.
  const auto it = row.find(key);
  return it != row.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// The table's own checks on a row about to be written. Returns an answer to refuse.
std::optional<Response> check_row(Connection& c, const TableDef& t, const Caller& caller, json& row,
                                  bool insert) {
  if (!t.check) return std::nullopt;
  RowWrite w{c, t, caller, row, insert};
  return t.check(w);
}

struct Prefer {
  // Without a return preference a write answers with no rows.
  std::string ret = "minimal";
  std::string resolution;
  bool count = false;
};

Prefer parse_prefer(const Request& req) {
  Prefer p;
  const std::string h = req.header("prefer");
  std::size_t start = 0;
  // Splits at commas and trims each item. "return=representation, count=exact" sets ret to
  // "representation" and count to true. Unknown items are passed over, and a repeated preference
  // keeps its last value.
  while (start <= h.size()) {
    const auto comma = h.find(',', start);
    const std::string item =
        trim(h.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (item.rfind("return=", 0) == 0)
      p.ret = item.substr(7);
    else if (item.rfind("resolution=", 0) == 0)
      p.resolution = item.substr(11);
    else if (item == "count=exact" || item == "count=planned" || item == "count=estimated")
      p.count = true;
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return p;
}

// Thrown inside a transaction to roll it back and answer with `response`.
struct Abort {
  // Abort does not derive from std::exception, so it has to be caught by its own type, as the
  // write handlers do outside their transaction.
  Response response;
};

Response query_error(const QueryError& e) {
  if (e.code == "PGRST204") return rest_error(400, e.code, e.message);
  if (e.code == "42703") return rest_error(400, e.code, e.message);
  if (e.code == "22P02" || e.code == "22007") return rest_error(400, e.code, e.message);
  return rest_error(400, e.code, e.message);
}

std::string order_sql(const TableDef& t, const RestQuery& q) {
  std::string out;
  for (const auto& o : q.order) {
    out += out.empty() ? " ORDER BY " : ", ";
    out += o.column + (o.descending ? " DESC" : " ASC");
    if (o.nulls_first) out += *o.nulls_first ? " NULLS FIRST" : " NULLS LAST";
  }
  // The key breaks ties between equal values, so paging with LIMIT and OFFSET has a fixed order to
  // work on. Ordering by title descending in a table keyed by id gives " ORDER BY title DESC, id
  // ASC". Without a requested order nothing is added.
  if (!out.empty()) out += ", " + t.key + " ASC";
  return out;
}

void append_json_string(std::string& out, std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  out.push_back('"');
  for (const char ch : text) {
    // Made unsigned first, because a plain char may be negative for bytes above 0x7F and would
    // then pass the c < 0x20 test. UTF-8 bytes are copied unchanged.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(ch);
    } else if (c < 0x20) {
      out += "\\u00";
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    } else {
      out.push_back(ch);
    }
  }
  out.push_back('"');
}

// Rows written straight from the stored cells: JSON columns hold JSON text the server wrote
// itself, so they are copied as they are instead of being parsed and printed again.
std::vector<std::string> rows_text(const TableDef& t, const Result& r,
                                   const std::vector<std::string>& only, bool strip_nulls) {
  // Pairs a column definition with its position in the result, so the name is looked up once and
  // not again for each row. A negative index means the result lacks the column, which then prints
  // as null.
  struct Col {
    const ColumnDef* def;
    int index;
  };
  std::vector<Col> cols;
  for (const auto& c : t.columns) {
    // An empty `only` selects every column. The output follows the order of the table definition,
    // not the order in which the caller listed the names.
    if (!only.empty() && std::find(only.begin(), only.end(), c.name) == only.end()) continue;
    cols.push_back({&c, r.column(c.name)});
  }
  std::vector<std::string> out;
  out.reserve(r.rows.size());
  for (const auto& row : r.rows) {
    std::string o = "{";
    for (const auto& c : cols) {
      const Cell* cell = c.index >= 0 ? &row[static_cast<std::size_t>(c.index)] : nullptr;
      const bool null = !cell || !*cell;
      if (null && strip_nulls) continue;
      // Only the opening brace is there before the first field, so a longer string means a comma
      // is due. Counting fields by index would go wrong when nulls are stripped.
      if (o.size() > 1) o.push_back(',');
      append_json_string(o, c.def->name);
      o.push_back(':');
      if (null) {
        o += "null";
        continue;
      }
      const std::string& v = **cell;
      switch (c.def->type) {
        case ColType::Bool:
          // Booleans can arrive as 1, t or true. Any other text prints as false.
          o += (v == "1" || v == "t" || v == "true") ? "true" : "false";
          break;
        case ColType::Int:
          // The digits are copied without quotes, so an empty cell or one holding other characters
          // prints as 0.
          o += v.empty() || v.find_first_not_of("-0123456789") != std::string::npos ? "0" : v;
          break;
        case ColType::Json:
          // An empty cell would leave nothing after the colon, which is not valid JSON.
          o += v.empty() ? "null" : v;
          break;
        default:
          append_json_string(o, v);
      }
    }
    o.push_back('}');
    out.push_back(std::move(o));
  }
  return out;
}

Response respond_rows(const Request& req, const TableDef& t, const Result& r, const RestQuery& q,
                      int status, std::optional<long long> total) {
  const std::string accept = req.header("accept");
  const bool single = accept.find("application/vnd.pgrst.object+json") != std::string::npos;
  const bool strip = accept.find("nulls=stripped") != std::string::npos;
  const auto rows = rows_text(t, r, q.select, strip);
  Response res;
  res.status = status;
  if (single) {
    // The single-object form needs exactly one row. None and several get the same 406, with the
    // number found in the details.
    if (rows.size() != 1)
      return rest_error(406, "PGRST116", "JSON object requested, multiple (or no) rows returned",
                        "The result contains " + std::to_string(rows.size()) + " rows");
    res.body = rows[0];
    res.set("Content-Type", "application/vnd.pgrst.object+json; charset=utf-8");
  } else {
    // Two brackets plus a comma for each row. This is one more than needed when there are rows,
    // and it spares the body from growing in steps.
    std::size_t size = 2;
    for (const auto& row : rows) size += row.size() + 1;
    res.body.reserve(size);
    res.body.push_back('[');
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (i) res.body.push_back(',');
      res.body += rows[i];
    }
    res.body.push_back(']');
    res.set("Content-Type", "application/json; charset=utf-8");
  }
  // Content-Range counts from the offset and includes the last row: 3 rows from offset 20 give
  // "20-22", followed by the total or "*". No rows give "*", as there is no last row to name.
  const long long offset = q.offset.value_or(0);
  const std::string range =
      rows.empty() ? "*"
                   : std::to_string(offset) + "-" +
                         std::to_string(offset + static_cast<long long>(rows.size()) - 1);
  res.set("Content-Range", range + "/" + (total ? std::to_string(*total) : "*"));
  return res;
}

Result select_rows(Connection& c, const TableDef& t, const Scope& scope, const RestQuery& q,
                   const std::vector<std::string>& extra_keys, bool for_write, Response& failure,
                   bool& failed) {
  SqlBuilder sql;
  sql.text = "SELECT " + t.column_list({}) + " FROM " + t.name;
  // Access filters and request filters land in one list joined by AND, so a request can narrow the
  // caller's scope but not widen it.
  std::vector<Filter> all = scope.all;
  all.insert(all.end(), q.filters.begin(), q.filters.end());
  auto any = q.any_of;
  // The scope's alternatives form a group of their own. Merged into a group from the request, they
  // would let a row through that matches only the request's condition.
  if (!scope.any.empty()) any.push_back(scope.any);
  // No extra keys means no restriction by key, not an empty result.
  if (!extra_keys.empty()) all.push_back(Filter{t.key, "in", false, extra_keys});
  if (auto e = append_where(sql, t, all, any)) {
    failure = query_error(*e);
    failed = true;
    return {};
  }
  // Reads honour the requested order, limit and offset. The limit is 1000 by default and at most,
  // so a request for 5000 gets 1000.
  if (!for_write) {
    sql.text += order_sql(t, q);
    sql.text +=
        " LIMIT " +
        sql.bind(static_cast<std::int64_t>(std::min<long long>(q.limit.value_or(1000), 1000)));
    if (q.offset) sql.text += " OFFSET " + sql.bind(static_cast<std::int64_t>(*q.offset));
  } else {
    // Writes ignore the requested order, limit and offset and take up to 1000 rows in key order.
    // On Postgres the rows stay locked until the transaction ends, so what is read here still
    // holds when they are changed. Taking locks in key order also makes deadlocks between
    // overlapping writes less likely.
    sql.text += " ORDER BY " + t.key + " LIMIT 1000";
    if (c.dialect() == Dialect::Postgres) sql.text += " FOR UPDATE";
  }
  failed = false;
  return c.query(sql.text, sql.params);
}

Response do_select(App& app, Request& req, const TableDef& t, const Caller& caller,
                   const RestQuery& q) {
  const Scope scope = scope_for(t, caller, Op::Select);
  Result r;
  std::optional<long long> total;
  // A denied read is not an error: it falls through to a 200 with no rows.
  if (!scope.denied) {
    auto conn = app.db().acquire();
    Response failure;
    bool failed = false;
    r = select_rows(*conn, t, scope, q, {}, false, failure, failed);
    if (failed) return failure;
    if (parse_prefer(req).count) {
      SqlBuilder sql;
      // Repeats the conditions of the row query without order, limit and offset, so the total
      // covers all pages and not just the one returned.
      sql.text = "SELECT COUNT(*) AS n FROM " + t.name;
      std::vector<Filter> all = scope.all;
      all.insert(all.end(), q.filters.begin(), q.filters.end());
      auto any = q.any_of;
      if (!scope.any.empty()) any.push_back(scope.any);
      // The same filters have already gone through append_where in select_rows, where a bad one
      // would have ended the request.
      append_where(sql, t, all, any);
      total = std::stoll(conn->query(sql.text, sql.params).text(0, "n"));
    }
  } else {
    r.columns.clear();
    if (parse_prefer(req).count) total = 0;
  }
  auto res = respond_rows(req, t, r, q, 200, total);
  // HEAD does the same work as GET, so its headers match what GET would send.
  if (req.method == "HEAD") res.head_only = true;
  return res;
}

// Converts a JSON row into column/parameter pairs, refusing unknown columns.
std::optional<Response> row_params(const TableDef& t, const json& row, bool insert,
                                   std::vector<std::pair<std::string, Param>>& out) {
  // Stops at the first unknown column or bad value. `out` may then be partly filled, and callers
  // give up on it.
  for (const auto& [key, value] : row.items()) {
    const ColumnDef* c = t.column(key);
    if (!c)
      return rest_error(
          400, "PGRST204",
          "Could not find the '" + key + "' column of '" + t.name + "' in the schema cache");
    // A known column that may not be written is left out without an error. do_update refuses such
    // columns itself before it gets here.
    if (!(insert ? c->insertable() : c->updatable())) continue;
    auto v = json_value(*c, value);
    if (const auto* e = std::get_if<QueryError>(&v)) return query_error(*e);
    out.emplace_back(key, std::get<Param>(v));
  }
  return std::nullopt;
}

bool is_lower_uuid(const json& value) {
  // Only lowercase is accepted, so one UUID cannot be stored as two keys that differ in case. The
  // pattern is static and compiled once.
  static const std::regex rule("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$");
  return value.is_string() && std::regex_match(value.get_ref<const std::string&>(), rule);
}

// Columns the server owns: whatever a caller sends for them is dropped (a key the table lets
// callers choose stays when it is a UUID).
void drop_server_columns(const TableDef& t, json& row, bool insert) {
  // Erasing a key that is absent does nothing, but the row must be a JSON object. Callers test
  // that first.
  row.erase("created_at");
  row.erase("updated_at");
  // Where the server does not assign keys, the caller's key stays in the row and insert_one
  // requires it.
  if (!t.server_id) return;
  const auto key = row.find(t.key);
  // A chosen key survives only on insert. In an update it is dropped, so a client may send back a
  // whole row without being refused for its id.
  if (key != row.end() && !(insert && t.client_uuid && is_lower_uuid(*key))) row.erase(key);
}

std::string insert_one(Connection& c, const TableDef& t, const json& row_in) {
  json row = row_in;
  std::vector<std::pair<std::string, Param>> cols;
  if (auto e = row_params(t, row, true, cols)) throw Abort{*e};
  std::string key;
  if (t.server_id) {
    // drop_server_columns left a chosen key only where the table accepts one.
    key = string_or(row, t.key.c_str());
    if (key.empty()) key = random_uuid();
    // Added separately from the caller's columns. row_params must not have produced the same
    // column already, or the INSERT would name it twice. The same goes for the timestamps and
    // derived columns below.
    cols.emplace_back(t.key, key);
  } else {
    key = string_or(row, t.key.c_str());
    if (key.empty()) throw Abort{bad_value(t.key + " is required")};
  }
  // Read once, so a new row starts with created_at equal to updated_at.
  const std::string now = now_timestamp();
  if (t.has_created_at) cols.emplace_back("created_at", now);
  if (t.has_updated_at) cols.emplace_back("updated_at", now);
  // Derived values are worked out from the finished row and are not taken from the caller.
  if (t.derived)
    for (auto& [name, value] : t.derived(row)) cols.emplace_back(name, std::move(value));
  SqlBuilder sql;
  std::string names, values;
  // Names and placeholders are built in the same pass, so the nth name belongs to the nth value.
  // The name is text in the statement, while the value travels as a parameter.
  for (auto& [name, value] : cols) {
    if (!names.empty()) {
      names += ", ";
      values += ", ";
    }
    names += name;
    values += sql.bind(std::move(value));
  }
  sql.text = "INSERT INTO " + t.name + " (" + names + ") VALUES (" + values + ")";
  c.query(sql.text, sql.params);
  // Returned so the caller can read the row back, including a key made up here.
  return key;
}

void update_one(Connection& c, const TableDef& t, const std::string& key, const Cell& old_updated,
                const std::vector<std::pair<std::string, Param>>& cols) {
  SqlBuilder sql;
  std::string sets;
  for (const auto& [name, value] : cols) {
    if (!sets.empty()) sets += ", ";
    sets += name + " = " + sql.bind(value);
  }
  if (t.has_updated_at) {
    if (!sets.empty()) sets += ", ";
    // The new stamp is worked out from the row's previous one, which is why callers hand in
    // old_updated. A null stamp is passed on as an empty string.
    sets += "updated_at = " + sql.bind(next_timestamp(old_updated.value_or("")));
  }
  // An UPDATE with nothing after SET is not valid SQL. A table with updated_at does not stop here:
  // its stamp is renewed even when no other column changes.
  if (sets.empty()) return;
  sql.text = "UPDATE " + t.name + " SET " + sets + " WHERE " + t.key + " = " + sql.bind(key);
  c.query(sql.text, sql.params);
}

Result reread(Connection& c, const TableDef& t, const std::vector<std::string>& keys) {
  if (keys.empty()) return {};
  SqlBuilder sql;
  sql.text = "SELECT " + t.column_list({}) + " FROM " + t.name;
  // Looks rows up by key alone, without the caller's scope, because the keys come from rows this
  // request has just written.
  append_where(sql, t, {Filter{t.key, "in", false, keys}}, {});
  Result r = c.query(sql.text, sql.params);
  // Keep the order in which the rows were written.
  Result ordered;
  ordered.columns = r.columns;
  const int k = r.column(t.key);
  // IN promises no order, so rows are picked in the order of `keys`. A key written twice in one
  // request appears twice in the answer.
  for (const auto& key : keys)
    for (const auto& row : r.rows)
      if (row[static_cast<std::size_t>(k)] == key) ordered.rows.push_back(row);
  return ordered;
}

Response finish_write(const Request& req, const TableDef& t, const Result& rows, const RestQuery& q,
                      int status) {
  const Prefer p = parse_prefer(req);
  const bool single =
      req.header("accept").find("application/vnd.pgrst.object+json") != std::string::npos;
  // Call this inside the transaction: the throw undoes the write when the client wanted one object
  // and a different number of rows was affected. It applies even when no rows were asked for in
  // return.
  if (single && rows.rows.size() != 1)
    throw Abort{rest_error(406, "PGRST116", "JSON object requested, multiple (or no) rows returned",
                           "The result contains " + std::to_string(rows.rows.size()) + " rows")};
  if (p.ret == "representation") return respond_rows(req, t, rows, q, status, std::nullopt);
  // Without a representation an insert answers 201, while updates and deletes pass in 200 and get
  // 204.
  auto r = empty_response(status == 201 ? 201 : 204);
  r.set("Content-Range", "*/*");
  return r;
}

Response do_insert(App& app, Request& req, const TableDef& t, const Caller& caller,
                   const RestQuery& q) {
  const Scope scope = scope_for(t, caller, Op::Insert);
  if (scope.denied)
    return rest_error(scope.anonymous ? 401 : 403, "42501",
                      "permission denied for table " + t.name);
  auto body = parse_json(req.body);
  if (!body || !(body->is_object() || body->is_array()))
    return rest_error(400, "PGRST102", "Empty or invalid json");
  // A lone object is wrapped in an array, so one loop serves both forms.
  json rows = body->is_array() ? *body : json::array({*body});
  if (rows.size() > 1000) return rest_error(400, "PGRST102", "At most 1000 rows per request");
  const Prefer prefer = parse_prefer(req);
  const bool upsert =
      prefer.resolution == "merge-duplicates" || prefer.resolution == "ignore-duplicates";
  // Only the table's key can be the conflict target, since the lookup for an existing row below
  // goes by key.
  if (upsert && !q.on_conflict.empty() && q.on_conflict != t.key)
    return rest_error(400, "42P10",
                      "there is no unique or exclusion constraint matching the ON CONFLICT target");
  // What the request adds to its owner's quota, measured before anything is written.
  const bool metered = t.quota && caller.role == Role::Authenticated;
  Usage added;
  // Non-object entries count as a row here but add no bytes. The loop in the transaction then
  // refuses the whole request because of them.
  if (metered)
    for (const auto& row : rows) {
      added.rows += 1;
      if (row.is_object()) added.bytes += row_size(t, row);
    }
  try {
    // All rows share one transaction, so if the tenth is refused the first nine are rolled back as
    // well.
    auto res = with_transaction(app.db(), [&](Connection& c) -> Response {
      if (metered)
        if (auto e = app.check_quota(c, caller.uid, added)) throw Abort{*e};
      std::vector<std::string> keys;
      for (auto row : rows) {
        if (!row.is_object())
          throw Abort{rest_error(400, "PGRST102", "All object keys must match")};
        // With a column list in the query, other keys are removed before any check sees them.
        // erase returns the next position, so the iterator is advanced just once per step.
        if (!q.columns.empty())
          for (auto it = row.begin(); it != row.end();)
            it = std::find(q.columns.begin(), q.columns.end(), it.key()) == q.columns.end()
                     ? row.erase(it)
                     : std::next(it);
        // Has to come before the upsert lookup: where callers may not choose keys, the key is gone
        // by then and the row is inserted as a new one.
        drop_server_columns(t, row, true);
        if (upsert && row.contains(t.key) && row[t.key].is_string()) {
          const std::string key = row[t.key];
          // Read without the caller's scope on purpose of the steps below: a row that belongs to
          // someone else must be seen as existing and not be inserted over.
          const auto existing = c.query(
              "SELECT " + t.column_list({}) + " FROM " + t.name + " WHERE " + t.key + " = $1",
              {key});
          if (!existing.empty()) {
            // A skipped row is not added to `keys`, so it is missing from the returned rows too.
            if (prefer.resolution == "ignore-duplicates") continue;
            // The existing row must be one the caller may update.
            const Scope us = scope_for(t, caller, Op::Update);
            Response failure;
            bool failed = false;
            RestQuery none;
            // Selecting by key within the update scope shows whether the row is the caller's, and
            // locks it on Postgres. A denied scope gives an empty result and ends in the same
            // refusal as a row outside the scope.
            const auto mine =
                us.denied ? Result{} : select_rows(c, t, us, none, {key}, true, failure, failed);
            if (failed) throw Abort{failure};
            if (mine.empty()) throw Abort{policy_violation(t)};
            json changes = row;
            // The key has found the row and is not a change to it.
            changes.erase(t.key);
            if (auto e = check_row(c, t, caller, changes, false)) throw Abort{*e};
            std::vector<std::pair<std::string, Param>> cols;
            if (auto e = row_params(t, changes, false, cols)) throw Abort{*e};
            update_one(c, t, key, existing.get(0, "updated_at"), cols);
            keys.push_back(key);
            continue;
          }
        }
        // The check runs before the INSERT, so a refused row never reaches the database.
        if (auto e = check_row(c, t, caller, row, true)) throw Abort{*e};
        keys.push_back(insert_one(c, t, row));
      }
      // Read back within the transaction, so the answer shows the rows as this request left them.
      return finish_write(req, t, reread(c, t, keys), q, 201);
    });
    // Reached only when the transaction has returned normally. A rolled-back insert leaves the
    // recorded usage alone.
    if (metered) app.usage_added(caller.uid, added);
    return res;
  } catch (const Abort& a) {
    return a.response;
  } catch (const DbError& e) {
    return db_error_response(e);
  }
}

Response do_update(App& app, Request& req, const TableDef& t, const Caller& caller,
                   const RestQuery& q) {
  const Scope scope = scope_for(t, caller, Op::Update);
  if (scope.denied)
    return rest_error(scope.anonymous ? 401 : 403, "42501",
                      "permission denied for table " + t.name);
  auto body = parse_json(req.body);
  if (!body || !body->is_object()) return rest_error(400, "PGRST102", "Empty or invalid json");
  json changes = *body;
  // Done before the column checks, so a client that sends back created_at or updated_at has them
  // ignored and does not get a 403.
  drop_server_columns(t, changes, false);
  for (const auto& [key, _] : changes.items()) {
    const ColumnDef* c = t.column(key);
    if (!c)
      return rest_error(
          400, "PGRST204",
          "Could not find the '" + key + "' column of '" + t.name + "' in the schema cache");
    // Refused here by name, because row_params would drop the column silently and the client would
    // take the change as made.
    if (!c->updatable())
      return rest_error(403, "42501",
                        "permission denied to change column " + key + " of table " + t.name);
  }
  Usage grown;
  try {
    auto res = with_transaction(app.db(), [&](Connection& c) -> Response {
      Response failure;
      bool failed = false;
      const Result rows = select_rows(c, t, scope, q, {}, true, failure, failed);
      if (failed) throw Abort{failure};
      // Each run of the lambda works on its own copy, so the parsed request stays as it was.
      json checked = changes;
      // The check sees the changes once, not once for each matching row, and it runs even when no
      // row matches.
      if (auto e = check_row(c, t, caller, checked, false)) throw Abort{*e};
      std::vector<std::pair<std::string, Param>> cols;
      if (auto e = row_params(t, checked, false, cols)) throw Abort{*e};
      if (t.quota && caller.role == Role::Authenticated) {
        // grown lives outside the lambda, so it is cleared at the start of the sum.
        grown = {};
        // Adds the new size of the changed columns minus their stored size. With a new title of 8
        // characters over old ones of 5 and 10, the rows give 3 and -2, so 1 in total. The row
        // count stays 0, as an update creates none.
        for (std::size_t i = 0; i < rows.rows.size(); ++i)
          grown.bytes += row_size(t, checked) - stored_row_size(t, rows, i, &checked);
        if (auto e = app.check_quota(c, caller.uid, grown)) throw Abort{*e};
      }
      std::vector<std::string> keys;
      for (std::size_t i = 0; i < rows.rows.size(); ++i) {
        const std::string key = rows.text(i, t.key);
        // Columns get the same values in every row, but updated_at follows from each row's own
        // previous stamp.
        update_one(c, t, key, rows.get(i, "updated_at"), cols);
        keys.push_back(key);
      }
      return finish_write(req, t, reread(c, t, keys), q, 200);
    });
    app.usage_added(caller.uid, grown);
    return res;
  } catch (const Abort& a) {
    return a.response;
  } catch (const DbError& e) {
    return db_error_response(e);
  }
}

Response do_delete(App& app, Request& req, const TableDef& t, const Caller& caller,
                   const RestQuery& q) {
  const Scope scope = scope_for(t, caller, Op::Delete);
  if (scope.denied)
    return rest_error(scope.anonymous ? 401 : 403, "42501",
                      "permission denied for table " + t.name);
  try {
    auto res = with_transaction(app.db(), [&](Connection& c) -> Response {
      Response failure;
      bool failed = false;
      // Read in full before deleting, since the rows can no longer be fetched afterwards and the
      // answer may have to show them.
      const Result rows = select_rows(c, t, scope, q, {}, true, failure, failed);
      if (failed) throw Abort{failure};
      std::vector<std::string> keys;
      for (std::size_t i = 0; i < rows.rows.size(); ++i) keys.push_back(rows.text(i, t.key));
      if (!keys.empty()) {
        SqlBuilder sql;
        sql.text = "DELETE FROM " + t.name;
        // Deletes exactly the keys that were selected, not whatever matches the filters by now.
        append_where(sql, t, {Filter{t.key, "in", false, keys}}, {});
        c.query(sql.text, sql.params);
      }
      // Uses the rows read earlier. If a single object was asked for and the count is wrong, the
      // throw in finish_write takes the delete back.
      return finish_write(req, t, rows, q, 200);
    });
    // Deleting may also remove rows elsewhere (an item's versions): measure again next time.
    if (t.quota) app.forget_usage(caller.uid);
    return res;
  } catch (const Abort& a) {
    return a.response;
  } catch (const DbError& e) {
    return db_error_response(e);
  }
}

}  // namespace

std::variant<Param, QueryError> column_value(const ColumnDef& c, const std::string& text) {
  // Turns the text of a filter into a parameter of the column's type. Booleans become 1 or 0, the
  // form json_value also gives them.
  switch (c.type) {
    case ColType::Bool:
      if (text == "true") return Param(std::int64_t{1});
      if (text == "false") return Param(std::int64_t{0});
      return QueryError{"22P02", "invalid input syntax for type boolean: \"" + text + "\""};
    case ColType::Int:
      try {
        std::size_t used = 0;
        const long long v = std::stoll(text, &used);
        // stoll stops at the first character it cannot use: "12abc" gives 12 with used at 2, not
        // 5, and is refused. Text without digits and numbers out of range throw, and both end in
        // the same error.
        if (used == text.size()) return Param(static_cast<std::int64_t>(v));
      } catch (...) {
      }
      return QueryError{"22P02", "invalid input syntax for type bigint: \"" + text + "\""};
    case ColType::Time: {
      const auto t = parse_timestamp(text);
      if (!t)
        return QueryError{
            "22007", "invalid input syntax for type timestamp with time zone: \"" + text + "\""};
      // Printed again in the server's own format, as json_value does on writing, so filters and
      // stored times have the same form.
      return Param(format_timestamp(*t));
    }
    case ColType::Json:
      return QueryError{"42883", "JSON columns cannot be filtered"};
    default:
      return Param(text);
  }
}

std::variant<Param, QueryError> json_value(const ColumnDef& c, const json& v) {
  // Null is accepted for any type here. Whether the column may hold it is left to the table's
  // check and to the database, whose 23502 becomes a 400.
  if (v.is_null()) return Param(nullptr);
  switch (c.type) {
    case ColType::Json:
      // The limit is 4194304 bytes of the printed JSON, not of the text the client sent.
      if (v.dump().size() > 4 * 1024 * 1024) return QueryError{"22P02", "JSON value too large"};
      return Param(v.dump());
    case ColType::Bool:
      if (!v.is_boolean())
        return QueryError{"22P02", "invalid input syntax for type boolean in column " + c.name};
      return Param(static_cast<std::int64_t>(v.get<bool>() ? 1 : 0));
    case ColType::Int:
      // A number written with a fraction, even 1.0, is parsed as floating point and refused.
      if (!v.is_number_integer())
        return QueryError{"22P02", "invalid input syntax for type bigint in column " + c.name};
      return Param(v.get<std::int64_t>());
    case ColType::Time: {
      if (!v.is_string()) return QueryError{"22007", "invalid time in column " + c.name};
      const auto t = parse_timestamp(v.get<std::string>());
      if (!t)
        return QueryError{"22007", "invalid input syntax for type timestamp with time zone: \"" +
                                       v.get<std::string>() + "\""};
      return Param(format_timestamp(*t));
    }
    default:
      if (!v.is_string()) return QueryError{"22P02", "column " + c.name + " holds text"};
      return Param(v.get<std::string>());
  }
}

namespace {
std::optional<QueryError> filter_sql(SqlBuilder& sql, const TableDef& t, const Filter& f,
                                     std::string& out) {
  // The SQL uses the name from the table definition, and an unknown column ends here. `out` is set
  // only on success, though values may already have been bound to `sql` by then.
  const ColumnDef* c = t.column(f.column);
  if (!c) return QueryError{"42703", "column \"" + f.column + "\" does not exist"};
  std::string cond;
  if (f.op == "is") {
    const std::string& v = f.values.at(0);
    if (v == "null")
      cond = c->name + " IS NULL";
    else if (c->type == ColType::Bool)
      cond = c->name + (v == "true" ? " = 1" : " = 0");
    else
      return QueryError{"22P02", "is.true and is.false need a boolean column"};
  } else if (f.op == "in") {
    // "IN ()" is not valid SQL, so an empty list becomes a condition that is false for every row.
    // Negated, it is true for every row.
    if (f.values.empty()) {
      cond = "1 = 0";
    } else {
      std::string list;
      for (const auto& v : f.values) {
        auto p = column_value(*c, v);
        if (const auto* e = std::get_if<QueryError>(&p)) return *e;
        if (!list.empty()) list += ", ";
        list += sql.bind(std::get<Param>(p));
      }
      cond = c->name + " IN (" + list + ")";
    }
  } else {
    auto p = column_value(*c, f.values.at(0));
    if (const auto* e = std::get_if<QueryError>(&p)) return *e;
    // Operators not listed come out as <=, so whoever builds a Filter must use only known ones.
    const char* op = f.op == "eq"    ? " = "
                     : f.op == "neq" ? " <> "
                     : f.op == "gt"  ? " > "
                     : f.op == "gte" ? " >= "
                     : f.op == "lt"  ? " < "
                                     : " <= ";
    cond = c->name + op + sql.bind(std::get<Param>(p));
  }
  // The brackets make NOT cover the whole condition. Where the column is null, a comparison and
  // its negation are both null in SQL, so neither matches the row.
  out = f.negate ? "NOT (" + cond + ")" : cond;
  return std::nullopt;
}
}  // namespace

std::optional<QueryError> append_where(SqlBuilder& sql, const TableDef& t,
                                       const std::vector<Filter>& all,
                                       const std::vector<std::vector<Filter>>& any_of) {
  // Conditions are gathered first and added to the text at the end. On an error the text is
  // unchanged but values may have been bound, so the builder should be thrown away.
  std::vector<std::string> conds;
  for (const auto& f : all) {
    std::string c;
    if (auto e = filter_sql(sql, t, f, c)) return e;
    conds.push_back(c);
  }
  for (const auto& group : any_of) {
    std::string g;
    for (const auto& f : group) {
      std::string c;
      if (auto e = filter_sql(sql, t, f, c)) return e;
      g += (g.empty() ? "(" : " OR ") + c;
    }
    // An empty group adds no condition, so it does not exclude anything.
    if (!g.empty()) conds.push_back(g + ")");
  }
  // Writes the WHERE itself, so the text must not have one yet. One filter a and a group of b and
  // c give " WHERE a AND (b OR c)".
  for (std::size_t i = 0; i < conds.size(); ++i)
    sql.text += (i == 0 ? " WHERE " : " AND ") + conds[i];
  return std::nullopt;
}

Response db_error_response(const DbError& e) {
  if (e.code() == "23505")
    return rest_error(409, "23505", "duplicate key value violates unique constraint",
                      "Key already exists.");
  if (e.code() == "23503")
    return rest_error(409, "23503", "insert or update violates foreign key constraint",
                      "Key is not present in the referenced table.");
  if (e.code() == "23502")
    return rest_error(400, "23502", "null value violates not-null constraint");
  if (e.code() == "23514") return rest_error(400, "23514", "new row violates check constraint");
  // Other codes get no answer here: the error leaves the handler as an exception.
  throw e;
}

Response handle_rest(App& app, Request& req, const std::string& table) {
  Response failure;
  // The caller is settled first, so a failed identification is answered before the table name is
  // looked at.
  const auto caller = app.identify(req, failure);
  if (!caller) return failure;
  const TableDef* t = find_table(table);
  if (!t)
    return rest_error(404, "PGRST205",
                      "Could not find the table 'public." + table + "' in the schema cache");
  // Parsed before the method is looked at, so a malformed query gives a 400 even for an
  // unsupported method. The callback lets the parser ask whether a column exists in this table.
  auto parsed =
      parse_rest_query(req.query, [t](const std::string& c) { return t->column(c) != nullptr; });
  if (const auto* e = std::get_if<QueryError>(&parsed)) return query_error(*e);
  // Refers into `parsed`, which therefore has to live until the handler has returned.
  const RestQuery& q = std::get<RestQuery>(parsed);
  const std::string& m = req.method;
  if (m == "GET" || m == "HEAD") return do_select(app, req, *t, *caller, q);
  if (m == "POST") return do_insert(app, req, *t, *caller, q);
  if (m == "PATCH") return do_update(app, req, *t, *caller, q);
  if (m == "DELETE") return do_delete(app, req, *t, *caller, q);
  return rest_error(405, "PGRST117", "Unsupported HTTP method: " + m);
}

}  // namespace turnaki
