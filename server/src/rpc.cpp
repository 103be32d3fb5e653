// Procedures under /rest/v1/rpc: the conditional cloud update, share-link reading and
// passwords, and usage counters.
#include "crypto.hpp"
#include "rest.hpp"
#include "timefmt.hpp"

namespace turnaki {
namespace {

using nlohmann::json;

// Outcomes such as "missing" and "conflict" also go out with status 200; the client tells them
// apart by the body. Error statuses are left to rest_error.
Response rpc_json(const json& value) {
  auto r = json_response(200, value);
  return r;
}

Response need_sign_in() { return rest_error(401, "42501", "permission denied: sign in first"); }

// A title that is absent, not a string or only blanks becomes the fallback, so the caller never
// stores an empty title.
std::string trimmed_title(const json& v, const std::string& fallback) {
  const std::string t = v.is_string() ? trim(v.get<std::string>()) : "";
  return t.empty() ? fallback : t;
}

json item_row(const Result& r) { return row_json(*find_table("saved_items"), r, 0, {}); }

// A compare-and-swap on one saved item: read the row, compare its stamp with the one the client
// last saw, then write only if the stamp still holds. The body's status is "ok", "missing" or
// "conflict", and a conflict carries the current row so the client can merge. Even the service
// role is turned away, because ownership is decided by the caller's own uid.
Response sync_saved_item(App& app, const Caller& caller, const json& args) {
  if (caller.role != Role::Authenticated) return need_sign_in();
  if (!args.contains("p_id") || !args["p_id"].is_string())
    return rest_error(400, "22023", "p_id is required");
  const std::string id = args["p_id"];
  // An absent argument reads as null, and null skips the stamp comparison below: the client then
  // overwrites whatever version is stored.
  const json expected = args.value("p_expected_updated_at", json());
  if (!expected.is_null() && !expected.is_string())
    return rest_error(400, "22023", "p_expected_updated_at must be text or null");
  const json config = args.value("p_config", json());
  if (!config.is_object()) return rest_error(400, "22023", "p_config must be a JSON object");
  // Measured on the serialized text, which is also what gets stored. Exactly 4 MiB still passes.
  if (config.dump().size() > 4 * 1024 * 1024)
    return rest_error(400, "22023", "p_config is too large");
  const std::string title = trimmed_title(args.value("p_title", json()), "Untitled Turnaki item");
  // Counted in bytes after trimming, so a title in a multi-byte script reaches the limit with
  // fewer than 1000 characters.
  if (title.size() > 1000) return rest_error(400, "22023", "p_title is too long");
  // Only the JSON boolean true asks for a version; the string "true" does not.
  const bool snapshot = args.value("p_snapshot", json(false)) == true;
  const std::string columns = find_table("saved_items")->column_list({});
  return with_transaction(app.db(), [&](Connection& c) -> Response {
    // Ownership first: another user's row answers exactly like a missing one.
    const std::string lock = c.dialect() == Dialect::Postgres ? " FOR UPDATE" : "";
    // On Postgres the row stays locked from this read to the end of the transaction, so a second
    // sync of the same item waits here. The other dialect gets no lock clause and relies on the
    // stamp condition in the UPDATE.
    const auto current =
        c.query("SELECT " + columns + " FROM saved_items WHERE id = $1 AND owner_id = $2" + lock,
                {id, caller.uid});
    if (current.empty()) return rpc_json({{"status", "missing"}, {"row", nullptr}});
    const std::string stamp = current.text(0, "updated_at");
    if (expected.is_string()) {
      const auto want = parse_timestamp(expected.get<std::string>());
      const auto have = parse_timestamp(stamp);
      // Stamps are compared as parsed instants, so a mere difference in notation is no conflict.
      // If either side does not parse, the answer is a conflict rather than an overwrite.
      if (!want || !have || *want != *have)
        return rpc_json({{"status", "conflict"}, {"row", item_row(current)}});
    }
    // Growth counts towards the owner's quota before anything is written.
    Usage added;
    // Only the difference counts. If the old title and config measure 900 and the new ones 1000,
    // this is 100; a shrinking item gives a negative number. With a snapshot the full 1000 is
    // added again for the copy, making 1100 bytes and one row.
    added.bytes = value_size(title) + value_size(config) -
                  (value_size(current.text(0, "title")) + value_size(current.text(0, "config")));
    if (snapshot) {
      added.rows = 1;
      added.bytes += value_size(title) + value_size(config);
    }
    if (auto e = app.check_quota(c, caller.uid, added)) return *e;
    // One new stamp, derived from the stored one, serves both the item and its snapshot, so a
    // version's created_at equals the updated_at the item got with it.
    const std::string next = next_timestamp(stamp);
    // The updated_at condition uses the stamp exactly as it was read. Without it, a write that
    // slipped in since the read would be lost silently.
    const auto upd = c.query(
        "UPDATE saved_items SET title = $3, config = $4, updated_at = $5 WHERE id = $1 AND "
        "owner_id = $2 AND updated_at = $6",
        {id, caller.uid, title, config.dump(), next, stamp});
    // Nothing was updated, so the row changed or vanished after the first read. Reading it again
    // tells which, and hands the client the version that won.
    if (upd.affected != 1) {
      const auto now_row =
          c.query("SELECT " + columns + " FROM saved_items WHERE id = $1 AND owner_id = $2",
                  {id, caller.uid});
      if (now_row.empty()) return rpc_json({{"status", "missing"}, {"row", nullptr}});
      return rpc_json({{"status", "conflict"}, {"row", item_row(now_row)}});
    }
    // The version holds the new title and config, not the ones just replaced.
    if (snapshot)
      c.query(
          "INSERT INTO item_versions (id, item_id, owner_id, title, config, created_at) VALUES "
          "($1, $2, $3, $4, $5, $6)",
          {random_uuid(), id, caller.uid, title, config.dump(), next});
    const auto row = c.query("SELECT " + columns + " FROM saved_items WHERE id = $1", {id});
    // Keeps the cached figure that check_quota reads in step with this write until the account is
    // measured again.
    app.usage_added(caller.uid, added);
    return rpc_json({{"status", "ok"}, {"row", item_row(row)}});
  });
}

// A link without an expiry never expires. The bound is inclusive: at the very instant of
// expires_at the link is already closed.
bool expired(const Cell& expires_at) {
  if (!expires_at) return false;
  const auto t = parse_timestamp(*expires_at);
  return t && *t <= now_micros();
}

// Builds an answer without the snapshot first and returns it as it is whenever the link may not be
// opened, so the client can still see why, for example by password_required. The snapshot is added
// only for the owner or service role, or for a public, unexpired link that has no password or was
// given the right one. An unknown id yields a plain null.
Response get_share_link(App& app, const Caller& caller, const json& args) {
  if (!args.contains("p_id") || !args["p_id"].is_string())
    return rest_error(400, "22023", "p_id is required");
  const std::string id = args["p_id"];
  // An overlong id is answered like an unknown one, before any query. This also bounds the bucket
  // names built from the id further down.
  if (id.size() > 64) return rpc_json(nullptr);
  const json password = args.value("p_password", json());
  auto conn = app.db().acquire();
  const auto r = conn->query(
      "SELECT id, owner_id, type, title, snapshot, include_results, include_design, allow_remix, "
      "is_public, "
      "expires_at, password_hash, created_at, updated_at FROM share_links WHERE id = $1",
      {id});
  if (r.empty()) return rpc_json(nullptr);
  // The service role counts as owner, and an owner passes the public, expiry and password checks
  // altogether.
  const bool owner = caller.role == Role::Service ||
                     (caller.role == Role::Authenticated && caller.uid == r.text(0, "owner_id"));
  // Flags arrive as text, and only "1" means true.
  const bool is_public = r.text(0, "is_public") == "1";
  const Cell hash = r.get(0, "password_hash");
  json out = {{"id", r.text(0, "id")},
              {"owner_id", r.text(0, "owner_id")},
              {"type", r.text(0, "type")},
              {"title", r.text(0, "title")},
              {"snapshot", nullptr},
              {"include_results", r.text(0, "include_results") == "1"},
              {"include_design", r.text(0, "include_design") == "1"},
              {"allow_remix", r.text(0, "allow_remix") == "1"},
              {"is_public", is_public},
              {"expires_at", r.get(0, "expires_at") ? json(*r.get(0, "expires_at")) : json()},
              {"created_at", r.text(0, "created_at")},
              {"updated_at", r.text(0, "updated_at")},
              {"password_required", static_cast<bool>(hash)},
              {"password_wrong", false}};
  // Sets the title again because it is blanked below for protected links.
  auto with_snapshot = [&] {
    out["title"] = r.text(0, "title");
    out["snapshot"] = cell_json(r.get(0, "snapshot"), ColType::Json);
    return rpc_json(out);
  };
  if (owner) return with_snapshot();
  // A protected link's title may say as much as its wheel: both wait for the password.
  if (hash) out["title"] = nullptr;
  // Comes before the password check, so a guess at a closed link is neither verified nor counted.
  if (!is_public || expired(r.get(0, "expires_at"))) return rpc_json(out);
  if (!hash) return with_snapshot();
  // Opening a protected link without a password is no failed guess: password_wrong stays false and
  // nothing is counted.
  if (!password.is_string() || password.get<std::string>().empty()) return rpc_json(out);
  // Wrong guesses slow down the address that sends them; the link as a whole slows down only
  // after more failures than one address can reach under its own back-off. Counted in the
  // database, so every server sees them.
  const std::string guesses = "share-fail:" + id + ":" + caller.remote;
  const std::string link_failures = "share-fail:" + id;
  // The longer of the two waits applies, and zero skips the block. With 7 failures from this
  // address and 30 on the link, the first gives up to 4 seconds (2 to the power 7 - 5) and the
  // second 0. Since this precedes password_verify, even the right password has to wait.
  if (const long wait =
          std::max(app.backoff_wait(guesses, 5), app.backoff_wait(link_failures, 100))) {
    auto r = rest_error(429, "P0001", "Too many password attempts. Try again later.");
    r.set("Retry-After", std::to_string(wait));
    return r;
  }
  if (!password_verify(*hash, password.get<std::string>())) {
    app.backoff_failed(guesses);
    app.backoff_failed(link_failures);
    out["password_wrong"] = true;
    return rpc_json(out);
  }
  // Only this address starts afresh. Clearing the link's count as well would let one correct entry
  // wipe out the failures of other addresses.
  app.backoff_clear(guesses);
  return with_snapshot();
}

// Sets a link's password, or removes it when p_password is absent, null or empty. Moving
// updated_at along with it makes the change visible to clients that compare stamps.
Response set_share_link_password(App& app, const Caller& caller, const json& args) {
  if (caller.role != Role::Authenticated && caller.role != Role::Service) return need_sign_in();
  if (!args.contains("p_id") || !args["p_id"].is_string())
    return rest_error(400, "22023", "p_id is required");
  const json password = args.value("p_password", json());
  if (!password.is_null() && !password.is_string())
    return rest_error(400, "22023", "p_password must be text or null");
  const std::string text = password.is_string() ? password.get<std::string>() : "";
  if (text.size() > 256) return rest_error(400, "22023", "p_password is too long");
  // Hashed before the transaction opens, so the time it takes is not spent holding one.
  const std::string hash = text.empty() ? "" : password_hash(text);
  return with_transaction(app.db(), [&](Connection& c) -> Response {
    const auto link = c.query("SELECT owner_id, updated_at FROM share_links WHERE id = $1",
                              {args["p_id"].get<std::string>()});
    // Someone else's link gets the same 404 as a missing one, so the answer does not reveal that
    // the id exists.
    if (link.empty() || (caller.role != Role::Service && link.text(0, "owner_id") != caller.uid))
      return rest_error(404, "P0002", "Share link not found");
    // No password has to be stored as NULL: get_share_link treats a hash that is present, even an
    // empty string, as protection.
    c.query("UPDATE share_links SET password_hash = $2, updated_at = $3 WHERE id = $1",
            {args["p_id"].get<std::string>(), hash.empty() ? Param(nullptr) : Param(hash),
             next_timestamp(link.text(0, "updated_at"))});
    return empty_response(204);
  });
}

// Adds one to a metric's lifetime and current-year counters, and to the user's own pair when
// signed in. Anonymous use counts only in the totals.
Response bump_usage(App& app, const Caller& caller, const json& args) {
  // The type is checked first because value() with a string default throws on, say, a number, and
  // handle_rpc catches only DbError.
  const std::string metric =
      args.value("p_metric", json("")).is_string() ? args.value("p_metric", std::string()) : "";
  // The fixed list keeps clients from creating counter rows under names of their own.
  if (metric != "wheel_spin" && metric != "slot_spin" && metric != "sheet_generate")
    return rest_error(400, "22023", "unknown metric");
  const std::string who =
      caller.role == Role::Authenticated ? "user:" + caller.uid : "ip:" + caller.remote;
  if (!app.rate_limit("usage:" + who, 120, 60))
    return rest_error(429, "P0001", "Too many usage updates. Try again later.");
  const std::string year = std::to_string(current_utc_year());
  // One transaction covers both periods, so the lifetime and yearly counts cannot drift apart
  // through a half-finished call. The upsert starts a new year's row at 1 without any preparation.
  with_transaction(app.db(), [&](Connection& c) {
    for (const std::string& period : {std::string("lifetime"), year}) {
      c.query(
          "INSERT INTO usage_counters (metric, period, count) VALUES ($1, $2, 1) ON CONFLICT "
          "(metric, period) "
          "DO UPDATE SET count = usage_counters.count + 1",
          {metric, period});
      if (caller.role == Role::Authenticated)
        c.query(
            "INSERT INTO user_usage_counters (user_id, metric, period, count) VALUES ($1, $2, $3, "
            "1) "
            "ON CONFLICT (user_id, metric, period) DO UPDATE SET count = user_usage_counters.count "
            "+ 1",
            {caller.uid, metric, period});
    }
  });
  return empty_response(204);
}

}  // namespace

// Identifies the caller, gathers the arguments from body or query into one JSON object and hands
// both to the named procedure. On a failed identification, `failure` already holds the answer to
// send.
Response handle_rpc(App& app, Request& req, const std::string& fn) {
  Response failure;
  const auto caller = app.identify(req, failure);
  if (!caller) return failure;
  json args = json::object();
  if (req.method == "POST") {
    // An empty body counts as an empty object, so the procedure itself reports which argument it
    // needs.
    auto body = parse_json(req.body.empty() ? "{}" : req.body);
    if (!body || !body->is_object()) return rest_error(400, "PGRST102", "Empty or invalid json");
    args = *body;
  } else if (req.method == "GET") {
    for (const auto& [k, v] : req.query) args[k] = v;
  } else {
    return rest_error(405, "PGRST101", "Only GET or POST requests are allowed for procedures");
  }
  // Database errors are turned into answers here, before they can reach the general 503 in
  // App::handle. An unknown name matches no branch and falls through to the 404.
  try {
    if (fn == "sync_saved_item") return sync_saved_item(app, *caller, args);
    if (fn == "get_share_link") return get_share_link(app, *caller, args);
    if (fn == "set_share_link_password") return set_share_link_password(app, *caller, args);
    if (fn == "bump_usage") return bump_usage(app, *caller, args);
  } catch (const DbError& e) {
    return db_error_response(e);
  }
  return rest_error(404, "PGRST202",
                    "Could not find the function public." + fn + " in the schema cache");
}

}  // namespace turnaki
