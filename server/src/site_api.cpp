// The web site's own endpoints: account deletion, the spreadsheet CSV fallback, media search,
// and the announced draws (announcements.cpp).
#include <regex>

#include "jwt.hpp"
#include "net_fetch.hpp"
#include "server.hpp"
#include "timefmt.hpp"

namespace turnaki {
namespace {

using nlohmann::json;

Response api_error(int status, const std::string& message) {
  return json_response(status, {{"error", message}});
}

// Checks the bearer token itself instead of going through identify(), then confirms the session in
// the database. Every refusal before the transaction leaves the data untouched.
Response delete_account(App& app, Request& req) {
  if (req.method != "POST") return api_error(405, "Use POST to delete an account.");
  const std::string auth = req.header("authorization");
  // A missing or short header simply fails this comparison and gets 401. Past it, the header has
  // at least seven characters, so cutting at 7 is within range.
  if (lower(auth.substr(0, 7)) != "bearer ")
    return api_error(401, "Sign in again before deleting your account.");
  const auto t = jwt_verify(trim(auth.substr(7)), app.secrets().jwt_secret, now_micros() / 1000000);
  // A valid signature is not sufficient: the role must be a signed-in user's. The subject is
  // checked to be a string because the conversion below would throw on any other type.
  if (t.error != JwtError::None || t.claims.value("role", "") != "authenticated" ||
      !t.claims.contains("sub") || !t.claims["sub"].is_string())
    return api_error(401, "Sign in again before deleting your account.");
  const std::string uid = t.claims["sub"];
  const std::string session = t.claims.value("session_id", "");
  // The session check and the delete share one transaction. The session must match both its own id
  // and the user's, so another user's session id does not pass.
  return with_transaction(app.db(), [&](Connection& c) -> Response {
    // A token from a session that was signed out cannot delete the account.
    if (c.query("SELECT id FROM sessions WHERE id = $1 AND user_id = $2", {session, uid}).empty())
      return api_error(401, "Sign in again before deleting your account.");
    // Every row and file of the account goes with it (foreign keys cascade).
    c.query("DELETE FROM users WHERE id = $1", {uid});
    return json_response(200, {{"ok", true}});
  });
}

// Only the document id and tab are taken from the caller; the address fetched is always
// built here, on the configured spreadsheet service.
Response sheets(App& app, Request& req) {
  if (req.method != "GET") return api_error(405, "Use GET.");
  const std::string url = req.param("url").value_or("");
  // The id may hold letters, digits, "_" and "-" only, so it cannot bring a slash or a query of
  // its own into the address built below.
  static const std::regex published(
      R"(^https://docs\.google\.com/spreadsheets/d/e/([A-Za-z0-9_-]{10,200})/pub(\?.*)?$)");
  static const std::regex shared(
      R"(^https://docs\.google\.com/spreadsheets/d/([A-Za-z0-9_-]{10,200})/export(\?.*)?$)");
  // Finds the tab number anywhere after "?", "&" or "#". Without one the fetched address names no
  // tab.
  static const std::regex gid_rule(R"([?&#]gid=([0-9]{1,15}))");
  std::smatch m;
  std::string target;
  std::string gid;
  std::smatch g;
  if (std::regex_search(url, g, gid_rule)) gid = g[1];
  std::string base = app.cfg().sheets_base;
  while (!base.empty() && base.back() == '/') base.pop_back();
  if (url.size() <= 2048 && std::regex_match(url, m, published)) {
    // With tab 42 the address ends in "/pub?output=csv&single=true&gid=42". The rest of the
    // caller's query is dropped.
    target = base + "/spreadsheets/d/e/" + m[1].str() + "/pub?output=csv" +
             (gid.empty() ? "" : "&single=true&gid=" + gid);
  } else if (url.size() <= 2048 && std::regex_match(url, m, shared)) {
    target = base + "/spreadsheets/d/" + m[1].str() + "/export?format=csv" +
             (gid.empty() ? "" : "&gid=" + gid);
  } else {
    return api_error(400, "That does not look like a Google Sheets CSV address.");
  }
  // Counted after the address has been accepted, so malformed ones do not use up the 60 requests a
  // minute each client address gets.
  if (!app.rate_limit("sheets:" + req.remote, 60, 60))
    return api_error(429, "Too many requests. Try again later.");
  FetchOptions o;
  o.timeout_seconds = 15;
  o.max_bytes = 5 * 1024 * 1024;
  o.max_redirects = 5;
  const auto r = http_fetch(target, o);
  // Tested before the general failure so that an oversized sheet gets its own message and not the
  // 502.
  if (r.too_large) return api_error(413, "That Google Sheet is too large to import.");
  if (!r.ok) return api_error(502, "The spreadsheet service could not be reached.");
  if (r.status >= 500) return api_error(502, "The spreadsheet service could not be reached.");
  // An HTML answer is a web page and not CSV, even with status 200, so it is reported as a sheet
  // that is not public.
  if (r.status != 200 || lower(r.content_type).find("text/html") != std::string::npos)
    return api_error(403, "That Google Sheet is not shared publicly.");
  auto res = text_response(200, r.body, "text/csv; charset=utf-8");
  res.set("Cache-Control", "no-store");
  return res;
}

// Media search needs provider keys; without them the endpoint says which sources are off.
Response media(App& app, Request& req) {
  // These are fixed values, not read from the settings. A provider added here needs its flag
  // changed too.
  const json capabilities = {
      {"image",
       {{"curated", true},
        {"openverse", false},
        {"pexels", false},
        {"pixabay", false},
        {"unsplash", false}}},
      {"audio", {{"openverse", false}, {"mixkit", false}, {"kenney", false}, {"pixabay", false}}},
      {"configured", false}};
  // Only the presence of the parameter counts, not its value.
  if (req.method == "GET" && req.param("capabilities")) return json_response(200, capabilities);
  if (req.method == "POST") return json_response(202, {{"ok", true}});
  (void)app;
  // The empty list keeps the answer's shape usable for a client that reads items without looking
  // at the status.
  return json_response(
      503, {{"error", "Media search is not configured on this server."}, {"items", json::array()}});
}

}  // namespace

Response handle_site_api(App& app, Request& req) {
  if (req.path == "/api/delete-account") return delete_account(app, req);
  if (req.path == "/api/sheets") return sheets(app, req);
  if (req.path == "/api/media") return media(app, req);
  // The prefix is 18 characters long, so "/api/announcements/abc" passes on "/abc" and the bare
  // path passes on an empty string.
  if (req.path.rfind("/api/announcements", 0) == 0)
    return handle_announcements(app, req, req.path.substr(18));
  return api_error(404, "Not found");
}

}  // namespace turnaki
