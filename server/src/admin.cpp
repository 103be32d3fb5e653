// `turnaki-server admin`: the account and template jobs that would otherwise need SQL, on
// either database. Account changes go through the same tables and rules as the server's own.
#include <iomanip>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "commands.hpp"
#include "db.hpp"
#include "migrations.hpp"
#include "server.hpp"
#include "timefmt.hpp"

namespace turnaki {

namespace {

using nlohmann::json;

const char* kAdminHelp =
    "Usage: turnaki-server admin COMMAND [ARGS] [--data DIR | --database URL]\n\n"
    "  users [TEXT]             accounts, newest first (those whose address contains TEXT)\n"
    "  user ACCOUNT             one account: state, sessions and what it owns\n"
    "  confirm ACCOUNT          mark the e-mail address confirmed\n"
    "  ban ACCOUNT [DAYS]       refuse sign-ins (for DAYS, else until unbanned); ends sessions\n"
    "  unban ACCOUNT            lift a ban\n"
    "  delete ACCOUNT           delete the account and everything it owns\n"
    "  resend ACCOUNT           mail a fresh sign-in link (following it confirms the address)\n"
    "  templates [TEXT]         public templates (those whose title contains TEXT)\n"
    "  feature TEMPLATE_ID      show a template among the featured ones\n"
    "  unfeature TEMPLATE_ID    stop featuring it\n"
    "  limits [TEXT]            rate-limit counters in the current windows\n"
    "  clear-limit BUCKET|all   forget one counter (as listed by limits) or all of them\n\n"
    "ACCOUNT is an e-mail address or a user id. Give the same --data or --database, and for\n"
    "resend the same --public-url, --site-url and mail settings, as the running server.\n";

// Marks mistakes the operator can correct, such as an unknown account or a bad number. run_admin()
// catches just this type and turns it into a message and exit code 1; other exceptions pass
// through it.
struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A null cell and an empty string both print as "-", so a column never looks missing in the padded
// output.
std::string cell(const Result& r, std::size_t i, const char* name) {
  const auto c = r.get(i, name);
  return c && !c->empty() ? *c : "-";
}

// Draws a table from a query result. Each column pairs a title with a key, and `value` turns a row
// index and key into text, so a key need not be a column of the result. The whole table is built
// before anything is printed, because a width depends on every row.
void print_table(const Result& r, const std::vector<std::pair<const char*, std::string>>& cols,
                 const std::function<std::string(std::size_t, const std::string&)>& value) {
  std::vector<std::size_t> width;
  for (const auto& [title, _] : cols) width.push_back(std::string(title).size());
  std::vector<std::vector<std::string>> rows;
  for (std::size_t i = 0; i < r.rows.size(); ++i) {
    std::vector<std::string> row;
    for (std::size_t c = 0; c < cols.size(); ++c) {
      row.push_back(value(i, cols[c].second));
      width[c] = std::max(width[c], row.back().size());
    }
    rows.push_back(std::move(row));
  }
  // The padding is an unsigned subtraction, so width[c] must be at least the cell's length; it
  // holds because widths start at the titles and grow with each cell. With a widest value of 8
  // bytes, "ID" gets 8 - 2 + 2 = 8 spaces. The last column gets no trailing spaces.
  auto line = [&](const std::vector<std::string>& cells) {
    std::string out;
    for (std::size_t c = 0; c < cells.size(); ++c) {
      out += cells[c];
      if (c + 1 < cells.size()) out += std::string(width[c] - cells[c].size() + 2, ' ');
    }
    std::cout << out << "\n";
  };
  std::vector<std::string> titles;
  for (const auto& [title, _] : cols) titles.emplace_back(title);
  line(titles);
  for (const auto& row : rows) line(row);
}

// LIKE patterns with the caller's text taken literally.
std::string contains_pattern(const std::string& text) {
  // The result is lowercase, so the queries compare it with LOWER(column), and they must name the
  // backslash as ESCAPE character. "50%_A" becomes "%50\%\_a%", which finds that literal text
  // anywhere in the column.
  std::string out = "%";
  for (const char c : lower(text)) {
    if (c == '%' || c == '_' || c == '\\') out += '\\';
    out += c;
  }
  return out + "%";
}

// Returns the end of a ban still in force, or an empty string for no ban, an expired one or
// metadata that is not a JSON object. The times are compared as text, which works only while the
// stored value has the same sortable layout as now_timestamp().
std::string banned_until(const Cell& app_metadata) {
  const auto j = parse_json(app_metadata.value_or("{}"));
  if (!j || !j->is_object()) return {};
  const auto b = j->find("banned_until");
  if (b == j->end() || !b->is_string() || b->get<std::string>() <= now_timestamp()) return {};
  return *b;
}

struct Account {
  std::string id, email;
  Cell app_metadata;
};

Account find_account(Connection& c, const std::string& who) {
  const auto r = c.query("SELECT id, email, app_metadata FROM users WHERE id = $1 OR email = $2",
                         {who, lower(trim(who))});
  if (r.empty()) throw Failure("no account " + who);
  return {r.text(0, "id"), r.text(0, "email"), r.get(0, "app_metadata")};
}

// Ends with a space so that callers can append WHERE or ORDER BY directly. app_metadata is
// selected because print_users() works out the ban column from it.
const std::string kUserList =
    "SELECT id, email, email_confirmed_at, app_metadata, created_at, last_sign_in_at FROM users ";

void print_users(const Result& r) {
  print_table(r,
              {{"ID", "id"},
               {"E-MAIL", "email"},
               {"CONFIRMED", "email_confirmed_at"},
               {"BANNED UNTIL", "banned"},
               {"CREATED", "created_at"},
               {"LAST SIGN-IN", "last_sign_in_at"}},
              [&](std::size_t i, const std::string& col) {
                // "banned" is not a column of the result but a key handled here; the value is read
                // out of app_metadata, and an expired ban shows as "-".
                if (col == "banned") {
                  const auto b = banned_until(r.get(i, "app_metadata"));
                  return b.empty() ? std::string("-") : b;
                }
                return cell(r, i, col.c_str());
              });
}

// Sets the ban end to `until`, or lifts the ban when `until` is empty. The metadata is read,
// changed and written back in one transaction, and its other keys are kept.
void set_ban(Database& db, const std::string& who, const std::string& until) {
  with_transaction(db, [&](Connection& c) {
    const Account a = find_account(c, who);
    auto meta = parse_json(a.app_metadata.value_or("{}")).value_or(json::object());
    // Metadata can parse and still be an array or a number; it is replaced by an empty object,
    // since erasing or setting a key needs an object.
    if (!meta.is_object()) meta = json::object();
    if (until.empty())
      meta.erase("banned_until");
    else
      meta["banned_until"] = until;
    c.query("UPDATE users SET app_metadata = $2, updated_at = $3 WHERE id = $1",
            {a.id, meta.dump(), now_timestamp()});
    // Ending the sessions makes refresh tokens useless at once.
    if (!until.empty()) c.query("DELETE FROM sessions WHERE user_id = $1", {a.id});
    std::cout << a.email
              << (until.empty() ? " may sign in again\n" : " banned until " + until + "\n");
  });
}

// Runs one command and returns the exit code, or throws Failure. `ops` must not be empty, as its
// front is the command; the arguments follow from index 1.
int admin(const Config& cfg, const Secrets& secrets, const std::vector<std::string>& ops) {
  const std::string cmd = ops.front();
  // Gives a required argument or throws, so `ban` without an account ends in a message instead of
  // an out-of-range read. Optional arguments are tested through ops.size() instead.
  auto arg = [&](std::size_t i) -> std::string {
    if (ops.size() <= i) throw Failure(cmd + " needs an argument; see turnaki-server admin help");
    return ops[i];
  };
  auto db = Database::open(database_location(cfg));
  // Brings the schema up to date before any command runs its queries, so the commands can rely on
  // the current tables.
  migrate(*db);

  if (cmd == "users") {
    auto c = db->acquire();
    // TEXT matches part of an address in any case, but an id only as a whole and exactly as typed.
    const auto r = ops.size() > 1
                       ? c->query(kUserList +
                                      "WHERE LOWER(email) LIKE $1 ESCAPE '\\' OR id = $2 "
                                      "ORDER BY created_at DESC",
                                  {contains_pattern(ops[1]), ops[1]})
                       : c->query(kUserList + "ORDER BY created_at DESC");
    print_users(r);
    return 0;
  }
  if (cmd == "user") {
    auto c = db->acquire();
    const Account a = find_account(*c, arg(1));
    print_users(c->query(kUserList + "WHERE id = $1", {a.id}));
    // Each statement passed here must take the account id as $1 and name its count "n".
    const auto count = [&](const char* sql) { return c->query(sql, {a.id}).text(0, "n"); };
    std::cout << "sessions " << count("SELECT COUNT(*) AS n FROM sessions WHERE user_id = $1")
              << ", saved items "
              << count("SELECT COUNT(*) AS n FROM saved_items WHERE owner_id = $1")
              << ", share links "
              << count("SELECT COUNT(*) AS n FROM share_links WHERE owner_id = $1")
              << ", templates "
              << count("SELECT COUNT(*) AS n FROM public_templates WHERE created_by = $1")
              << ", stored files "
              << count("SELECT COUNT(*) AS n FROM storage_objects WHERE owner_id = $1") << "\n";
    return 0;
  }
  if (cmd == "confirm") {
    with_transaction(*db, [&](Connection& c) {
      const Account a = find_account(c, arg(1));
      const std::string now = now_timestamp();
      // COALESCE keeps the first confirmation time when the address is already confirmed; only
      // updated_at moves on a repeat.
      c.query(
          "UPDATE users SET email_confirmed_at = COALESCE(email_confirmed_at, $2), updated_at = $2 "
          "WHERE id = $1",
          {a.id, now});
      std::cout << a.email << " confirmed\n";
    });
    return 0;
  }
  if (cmd == "ban") {
    // Without DAYS the ban still gets an end date, 36500 days or about a hundred years away,
    // because set_ban() reads an empty end as lifting the ban.
    std::int64_t days = 36500;
    if (ops.size() > 2) {
      const std::string& d = ops[2];
      // The length and digit tests come before std::stoll, so it cannot throw on this text. "-5"
      // fails on the minus sign, "000" on the zero test, and "007" passes as 7.
      if (d.empty() || d.size() > 5 || d.find_first_not_of("0123456789") != std::string::npos ||
          std::stoll(d) == 0)
        throw Failure("DAYS must be a whole number from 1 to 99999");
      days = std::stoll(d);
    }
    // Days become microseconds: one day is 86,400,000,000. Even 99999 days come to about 8.6e15,
    // well within 64 bits.
    set_ban(*db, arg(1), format_timestamp(now_micros() + days * 86400LL * 1000000LL));
    return 0;
  }
  if (cmd == "unban") {
    // The empty end time is what tells set_ban() to remove the ban; sessions are left alone in
    // that case.
    set_ban(*db, arg(1), "");
    return 0;
  }
  if (cmd == "delete") {
    with_transaction(*db, [&](Connection& c) {
      // The lookup comes first so that an unknown account is reported, and so that the address is
      // still at hand for the message after the row is gone.
      const Account a = find_account(c, arg(1));
      // Everything the account owns goes with it (the tables cascade from users).
      c.query("DELETE FROM users WHERE id = $1", {a.id});
      std::cout << a.email << " deleted with everything it owned\n";
    });
    return 0;
  }
  if (cmd == "resend") {
    Account a;
    {
      // The inner block gives the connection back before `db` is moved into the App below. `a` is
      // declared outside it because the request needs the address.
      auto c = db->acquire();
      a = find_account(*c, arg(1));
    }
    // The server's own sign-in-link path, so the mail, its link and its limits are the same.
    App app(cfg, secrets, std::move(db));
    // The request is built in memory and handed straight to the App, with no network in between.
    // Path, headers and body must therefore carry what an HTTP client would have sent to this
    // route.
    Request req;
    req.method = "POST";
    req.path = req.raw_path = "/auth/v1/otp";
    req.headers = {{"apikey", secrets.service_key}, {"content-type", "application/json"}};
    req.body = json{{"email", a.email}, {"create_user", false}}.dump();
    req.remote = "admin";
    const Response res = app.handle(req);
    if (res.status != 200) {
      // Prefers the "msg" field of a JSON error body and falls back to the raw body, so the
      // operator sees a reason in either case.
      const auto body = parse_json(res.body);
      throw Failure("could not send: " +
                    (body && body->is_object() ? body->value("msg", res.body) : res.body));
    }
    std::cout << "sign-in link mailed to " << a.email << "\n";
    return 0;
  }
  if (cmd == "templates") {
    auto c = db->acquire();
    const std::string list =
        "SELECT id, type, title, is_featured, created_by, updated_at FROM public_templates ";
    // The same search rule as for users: part of the title in any case, or the whole id.
    const auto r = ops.size() > 1
                       ? c->query(list +
                                      "WHERE LOWER(title) LIKE $1 ESCAPE '\\' OR id = $2 "
                                      "ORDER BY updated_at DESC",
                                  {contains_pattern(ops[1]), ops[1]})
                       : c->query(list + "ORDER BY updated_at DESC");
    print_table(r,
                {{"ID", "id"},
                 {"TYPE", "type"},
                 {"FEATURED", "is_featured"},
                 {"TITLE", "title"},
                 {"CREATOR", "created_by"},
                 {"UPDATED", "updated_at"}},
                [&](std::size_t i, const std::string& col) {
                  // The flag is stored as a number, 1 or 0, as the feature command writes it, and
                  // is shown as yes or no.
                  if (col == "is_featured")
                    return std::string(r.text(i, col) == "1" ? "yes" : "no");
                  return cell(r, i, col.c_str());
                });
    return 0;
  }
  if (cmd == "feature" || cmd == "unfeature") {
    auto c = db->acquire();
    // One statement serves both commands: the comparison yields 1 for feature and 0 for unfeature.
    // Because updated_at changes too, the template moves to the top of the `templates` listing.
    const auto r =
        c->query("UPDATE public_templates SET is_featured = $2, updated_at = $3 WHERE id = $1",
                 {arg(1), static_cast<std::int64_t>(cmd == "feature"), now_timestamp()});
    // The affected row count is the only existence check; an unknown id updates nothing and is
    // reported here.
    if (r.affected != 1) throw Failure("no template " + arg(1));
    std::cout << "template " << arg(1)
              << (cmd == "feature" ? " featured\n" : " no longer featured\n");
    return 0;
  }
  if (cmd == "limits") {
    auto c = db->acquire();
    const auto r = ops.size() > 1 ? c->query(
                                        "SELECT bucket, window_start, hits FROM rate_limits WHERE "
                                        "LOWER(bucket) LIKE $1 ESCAPE '\\' ORDER BY bucket",
                                        {contains_pattern(ops[1])})
                                  : c->query(
                                        "SELECT bucket, window_start, hits FROM rate_limits "
                                        "ORDER BY bucket");
    print_table(r, {{"BUCKET", "bucket"}, {"WINDOW START", "window_start"}, {"HITS", "hits"}},
                [&](std::size_t i, const std::string& col) {
                  // window_start is held in seconds while format_timestamp() takes microseconds,
                  // so 1700000000 is passed on as 1700000000000000.
                  if (col == "window_start")
                    return format_timestamp(std::stoll(r.text(i, col)) * 1000000LL);
                  return cell(r, i, col.c_str());
                });
    return 0;
  }
  if (cmd == "clear-limit") {
    auto c = db->acquire();
    // "all" is a reserved word here. Any other name must equal the bucket exactly, unlike the
    // substring search of `limits`.
    const auto r = arg(1) == "all"
                       ? c->query("DELETE FROM rate_limits")
                       : c->query("DELETE FROM rate_limits WHERE bucket = $1", {arg(1)});
    // Clearing all counters when there are none is a success that reports 0; only a named counter
    // has to exist.
    if (r.affected == 0 && arg(1) != "all") throw Failure("no rate-limit counter " + arg(1));
    std::cout << r.affected << " rate-limit counter(s) cleared\n";
    return 0;
  }
  throw Failure("unknown admin command: " + cmd + "; see turnaki-server admin help");
}

}  // namespace

// Exit codes: 0 for success or requested help, 1 for a Failure, 2 when no command was given.
// Requested help goes to standard output, but help shown for a missing command goes to standard
// error. The check for empty operands also meets the precondition of admin().
int run_admin(const Config& cfg, const Secrets& secrets, const std::vector<std::string>& operands) {
  if (operands.empty() || operands.front() == "help") {
    (operands.empty() ? std::cerr : std::cout) << kAdminHelp;
    return operands.empty() ? 2 : 0;
  }
  try {
    return admin(cfg, secrets, operands);
  } catch (const Failure& e) {
    std::cerr << "turnaki-server admin: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace turnaki
