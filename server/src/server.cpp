/*
 * Implements the App object that takes each request from arrival to answer. App::handle settles
 * the client address, preflights and JSON depth, route picks the handler by path prefix, and CORS
 * headers go on last. Handlers call back into App to identify the caller and to apply rate limits,
 * back-off and storage quotas. Limits and back-off are kept in the database and so are shared
 * between servers, while confirmed sessions and measured usage are cached in memory behind their
 * own mutexes.
 */
#include "server.hpp"

#include <iostream>

#include "jwt.hpp"
#include "mail.hpp"
#include "metrics.hpp"
#include "timefmt.hpp"

namespace turnaki {

namespace {
// Declared ahead because the constructor needs both; the definitions follow in a later unnamed
// namespace.
bool loopback_origin(const std::string& origin);
std::string origin_of(const std::string& url);
}  // namespace

App::App(Config cfg, Secrets secrets, std::unique_ptr<Database> db)
    : cfg_(std::move(cfg)),
      secrets_(std::move(secrets)),
      db_(std::move(db)),
      proxies_(cfg_.trusted_proxies) {
  // "on" accepts loopback origins outright, "auto" only when the server's own public address is a
  // loopback one, and other values leave them off. It reads cfg_ because the parameter has been
  // moved from by now.
  loopback_origins_ =
      cfg_.loopback_origins == "on" ||
      (cfg_.loopback_origins == "auto" && loopback_origin(origin_of(cfg_.public_url + "/")));
  // The limit is set through a free function, not kept in this App, so parse code without an App
  // at hand can follow it.
  set_json_depth_limit(cfg_.json_depth);
}

// Empty details or hint go out as JSON null, so the four fields are present in each answer.
Response rest_error(int status, const std::string& code, const std::string& message,
                    const std::string& details, const std::string& hint) {
  return json_response(status,
                       {{"code", code},
                        {"message", message},
                        {"details", details.empty() ? nlohmann::json() : nlohmann::json(details)},
                        {"hint", hint.empty() ? nlohmann::json() : nlohmann::json(hint)}});
}

// The method is checked first: a DELETE under /rest/v1/ gets 64 KiB, a POST there 8 MiB. That
// leaves room for the 4 MiB config sync_saved_item accepts. Paths not named here get 256 KiB.
std::size_t App::body_limit(const std::string& method, const std::string& path) {
  if (method == "GET" || method == "HEAD" || method == "OPTIONS" || method == "DELETE")
    return 64 * 1024;
  if (path.rfind("/storage/v1/", 0) == 0) return 3 * 1024 * 1024;
  if (path.rfind("/rest/v1/", 0) == 0) return 8 * 1024 * 1024;
  // An announced draw may publish its whole entry list, and its record comes back with it.
  if (path.rfind("/api/announcements", 0) == 0) return 8 * 1024 * 1024;
  return 256 * 1024;
}

namespace {
// Lower-cases the result so origins can be compared with ==, and gives an empty string when there
// is no scheme.
std::string origin_of(const std::string& url) {
  const auto scheme = url.find("://");
  if (scheme == std::string::npos) return {};
  const auto end = url.find_first_of("/?#", scheme + 3);
  return lower(url.substr(0, end));
}

bool loopback_origin(const std::string& origin) {
  for (const char* prefix : {"http://127.0.0.1", "http://localhost", "http://[::1]"}) {
    const std::string p = prefix;
    if (origin == p) return true;
    // The colon has to follow the host directly, and one to five digits must fill the rest:
    // localhost:5173 matches, localhost.example does not.
    if (origin.rfind(p + ":", 0) == 0) {
      const auto port = origin.substr(p.size() + 1);
      if (!port.empty() && port.size() <= 5 &&
          port.find_first_not_of("0123456789") == std::string::npos)
        return true;
    }
  }
  return false;
}
}  // namespace

// Compares whole origins in lower case: the site's and the server's own, the desktop program's,
// loopback ones if enabled, then the configured extras. Both add_cors and redirect_allowed depend
// on it.
bool App::origin_allowed(const std::string& origin_in) const {
  const std::string origin = lower(origin_in);
  if (origin.empty()) return false;
  // An address that is not configured yields an empty origin here, which cannot match because
  // empty input was refused above.
  if (origin == origin_of(cfg_.site_url + "/") || origin == origin_of(cfg_.public_url + "/"))
    return true;
  // The desktop program's private origin, under its own scheme or the Windows web view's.
  const std::string host = TURNAKI_PRIVATE_HOST;
  if (origin == std::string(TURNAKI_LINUX_SCHEME) + "://" + host || origin == "http://" + host ||
      origin == "https://" + host)
    return true;
  if (loopback_origins_ && loopback_origin(origin)) return true;
  for (const auto& o : cfg_.extra_origins)
    if (origin == lower(o)) return true;
  return false;
}

// Judges a redirect target by its origin alone; path and query are free.
bool App::redirect_allowed(const std::string& url) const {
  if (url.size() > 2048) return false;
  // Refuses spaces and control characters, line breaks among them, which have no place in a
  // Location header. The cast matters where char is signed: bytes of 0x80 and above would be
  // negative and be refused too.
  for (const char c : url)
    if (static_cast<unsigned char>(c) < 0x21) return false;
  return origin_allowed(origin_of(url));
}

void App::add_cors(const Request& req, Response& res) const {
  const std::string origin = req.header("origin");
  if (origin.empty() || !origin_allowed(origin)) return;
  // Echoes the one origin that asked, so Vary has to tell caches not to reuse this answer for
  // another origin.
  res.set("Access-Control-Allow-Origin", origin);
  res.set("Vary", "Origin");
  res.set("Access-Control-Expose-Headers",
          "Content-Range, Content-Location, X-Supabase-Api-Version, Range-Unit, ETag");
}

// Works out who is calling in two steps: the API key gives a base role, then a different bearer
// token replaces it. On refusal it returns nullopt with the answer in `failure`, which callers
// send unchanged. When need_key is false a missing key is accepted, but one that is present must
// still verify.
std::optional<Caller> App::identify(const Request& req, Response& failure, bool need_key) const {
  Caller c;
  c.remote = req.remote;
  const auto now = now_micros() / 1000000;
  std::string key = req.header("apikey");
  if (key.empty()) key = req.param("apikey").value_or("");
  std::string bearer;
  if (const auto auth = req.header("authorization"); lower(auth.substr(0, 7)) == "bearer ")
    bearer = trim(auth.substr(7));
  if (key.empty() && need_key) {
    failure = json_response(401, {{"message", "No API key found in request"},
                                  {"hint", "No `apikey` request header or url param was found."}});
    return std::nullopt;
  }
  if (!key.empty()) {
    const auto k = jwt_verify(key, secrets_.jwt_secret, now);
    const auto role = k.error == JwtError::None ? k.claims.value("role", "") : "";
    // A key must carry one of these two roles, so a user's access token is refused here although
    // it is signed with the same secret.
    if (role != "anon" && role != "service_role") {
      failure = json_response(
          401, {{"message", "Invalid API key"},
                {"hint", "Double check your Supabase `anon` or `service_role` API key."}});
      return std::nullopt;
    }
    c.role = role == "service_role" ? Role::Service : Role::Anon;
  }
  // Clients without a signed-in user commonly send the API key as bearer too; it has been verified
  // above and adds nothing.
  if (!bearer.empty() && bearer != key) {
    const auto t = jwt_verify(bearer, secrets_.jwt_secret, now);
    if (t.error != JwtError::None) {
      const std::string msg = t.error == JwtError::Expired ? "JWT expired" : "Invalid JWT";
      failure =
          json_response(401, {{"code", t.error == JwtError::Expired ? "PGRST301" : "PGRST301"},
                              {"message", msg},
                              {"msg", msg},
                              {"error_code", "bad_jwt"},
                              {"details", nullptr},
                              {"hint", nullptr}});
      failure.set("X-Supabase-Api-Version", "2024-01-01");
      return std::nullopt;
    }
    const std::string role = t.claims.value("role", "");
    if (role == "authenticated") {
      const auto sub = t.claims.find("sub");
      if (sub == t.claims.end() || !sub->is_string() || sub->get<std::string>().empty()) {
        failure = json_response(401, {{"code", "PGRST301"}, {"message", "Invalid JWT"}});
        return std::nullopt;
      }
      c.role = Role::Authenticated;
      c.uid = *sub;
      if (const auto e = t.claims.find("email"); e != t.claims.end() && e->is_string())
        c.email = *e;
      if (const auto s = t.claims.find("session_id"); s != t.claims.end() && s->is_string())
        c.session_id = *s;
      // A signed token outlives a sign-out; the session it names must still exist.
      if (!session_live(c.session_id, c.uid)) {
        failure = json_response(401, {{"code", "PGRST301"},
                                      {"message", "Session ended: sign in again"},
                                      {"msg", "Session ended: sign in again"},
                                      {"error_code", "session_not_found"},
                                      {"details", nullptr},
                                      {"hint", nullptr}});
        return std::nullopt;
      }
    } else if (role == "service_role") {
      // The bearer's role wins in both directions: a service token raises an anon key, and an anon
      // token lowers a service key.
      c.role = Role::Service;
    } else if (role == "anon") {
      c.role = Role::Anon;
    } else {
      failure = json_response(401, {{"code", "PGRST301"}, {"message", "Invalid JWT"}});
      return std::nullopt;
    }
  }
  return c;
}

namespace {
// How long a confirmed session is taken on trust before the database is asked again.
constexpr auto kSessionRecheck = std::chrono::seconds(3);
}  // namespace

// Answers from memory for 3 seconds after a confirmed check, then asks the database again. The
// mutex is released during the query, so a slow database does not block requests whose session is
// cached.
bool App::session_live(const std::string& session_id, const std::string& user_id) const {
  if (session_id.empty()) return false;
  const auto now = std::chrono::steady_clock::now();
  {
    std::lock_guard lock(sessions_mutex_);
    const auto it = live_sessions_.find(session_id);
    // The cached entry must name the same user, as the query below also requires.
    if (it != live_sessions_.end() && it->second.user_id == user_id &&
        now - it->second.checked < kSessionRecheck)
      return true;
  }
  auto conn = db_->acquire();
  const bool live = !conn->query("SELECT 1 AS live FROM sessions WHERE id = $1 AND user_id = $2",
                                 {session_id, user_id})
                         .empty();
  std::lock_guard lock(sessions_mutex_);
  if (!live) {
    live_sessions_.erase(session_id);
    return false;
  }
  // Dropping the whole cache is a simple bound on memory; it costs one query per session
  // afterwards.
  if (live_sessions_.size() > 100000) live_sessions_.clear();
  // Stores the time taken before the query, so the trust period does not grow by the time the
  // query took.
  live_sessions_[session_id] = {user_id, now};
  return true;
}

// Makes this server check the user's sessions in the database again at once, instead of after the
// recheck period.
void App::forget_sessions(const std::string& user_id) {
  std::lock_guard lock(sessions_mutex_);
  std::erase_if(live_sessions_, [&](const auto& entry) { return entry.second.user_id == user_id; });
}

// Counts hits in fixed windows with one row per bucket. At second 1000 with a 60-second window,
// start is 1000 - 40 = 960; a hit in a later window resets the count to 1. The current call is
// included, so with max 120 the 120th passes and the 121st is refused.
bool App::rate_limit(const std::string& bucket, long max, long window_seconds) {
  const std::int64_t now = now_micros() / 1000000;
  const std::int64_t start = now - now % window_seconds;
  auto conn = db_->acquire();
  const auto r = conn->query(
      "INSERT INTO rate_limits (bucket, window_start, hits) VALUES ($1, $2, 1) "
      "ON CONFLICT (bucket) DO UPDATE SET hits = CASE WHEN rate_limits.window_start = "
      "excluded.window_start THEN rate_limits.hits + 1 ELSE 1 END, window_start = "
      "excluded.window_start RETURNING hits",
      {bucket, start});
  const long hits = r.empty() ? 0 : std::stol(r.text(0, "hits"));
  // Only the part before the first colon names the metric, so "usage:user:..." is counted as
  // "usage" and ids stay out of the labels.
  if (hits > max) metrics().rate_limited(bucket.substr(0, bucket.find(':')));
  return hits <= max;
}

namespace {
// In seconds: both the longest delay and the age after which earlier failures no longer count.
constexpr std::int64_t kBackoffMax = 900;
}

// Returns the seconds still to wait, without counting anything itself. The delay doubles with each
// failure from `free` on: with free 5, five failures give 1 second, eight give 8, fourteen give
// 512 and fifteen the full 900. These rows share a table with rate_limit but keep the last
// failure's time in window_start, so a bucket name must not be used for both.
long App::backoff_wait(const std::string& bucket, long free) {
  const std::int64_t now = now_micros() / 1000000;
  auto conn = db_->acquire();
  const auto r =
      conn->query("SELECT window_start, hits FROM rate_limits WHERE bucket = $1", {bucket});
  if (r.empty()) return 0;
  const std::int64_t last = std::stoll(r.text(0, "window_start"));
  const std::int64_t failures = std::stoll(r.text(0, "hits"));
  if (now - last > kBackoffMax || failures < free) return 0;
  // The cap at a difference of 10 also keeps the shift small however many failures pile up; 2 to
  // the power 10 would exceed 900 anyway.
  const std::int64_t delay =
      failures - free >= 10
          ? kBackoffMax
          : std::min<std::int64_t>(kBackoffMax, std::int64_t{1} << (failures - free));
  // The delay runs from the last failure: failed at 1000 with a delay of 8, asked at 1003, leaves
  // 5.
  const std::int64_t wait = last + delay - now;
  if (wait <= 0) return 0;
  metrics().rate_limited(bucket.substr(0, bucket.find(':')));
  return static_cast<long>(wait);
}

// Adds a failure and moves the time to now, so the wait starts over. After more than 900 seconds
// without a failure the count restarts at 1.
void App::backoff_failed(const std::string& bucket) {
  const std::int64_t now = now_micros() / 1000000;
  auto conn = db_->acquire();
  conn->query(
      "INSERT INTO rate_limits (bucket, window_start, hits) VALUES ($1, $2, 1) "
      "ON CONFLICT (bucket) DO UPDATE SET hits = CASE WHEN excluded.window_start - "
      "rate_limits.window_start > $3 THEN 1 ELSE rate_limits.hits + 1 END, window_start = "
      "excluded.window_start",
      {bucket, now, kBackoffMax});
}

void App::backoff_clear(const std::string& bucket) {
  auto conn = db_->acquire();
  conn->query("DELETE FROM rate_limits WHERE bucket = $1", {bucket});
}

// Returns the refusal, or nullopt when the addition fits; reaching the quota exactly is allowed.
// Callers ask before writing and report the write through usage_added afterwards.
std::optional<Response> App::check_quota(Connection& c, const std::string& uid, Usage added) {
  // A change that adds neither rows nor bytes passes even for an account over its quota, so users
  // can still shrink their data.
  if (added.rows <= 0 && added.bytes <= 0) return std::nullopt;
  const auto now = std::chrono::steady_clock::now();
  std::optional<Usage> known;
  {
    std::lock_guard lock(usage_mutex_);
    const auto it = usage_.find(uid);
    if (it != usage_.end() && now - it->second.measured < std::chrono::seconds(30))
      known = it->second.usage;
  }
  if (!known) {
    // Measured on the caller's connection, so it takes part in the transaction that is about to
    // write, and outside the mutex.
    known = measure_usage(c, uid);
    std::lock_guard lock(usage_mutex_);
    if (usage_.size() > 100000) usage_.clear();
    usage_[uid] = {*known, now};
  }
  if (known->rows + added.rows > cfg_.quota_rows)
    return quota_exceeded("at most " + std::to_string(cfg_.quota_rows) + " rows per account");
  if (known->bytes + added.bytes > cfg_.quota_bytes)
    return quota_exceeded("at most " + std::to_string(cfg_.quota_bytes) + " bytes per account");
  return std::nullopt;
}

void App::usage_added(const std::string& uid, Usage added) {
  std::lock_guard lock(usage_mutex_);
  const auto it = usage_.find(uid);
  // Without a cached figure there is nothing to adjust; the next check measures the database. The
  // measuring time is left alone, so additions do not prolong the 30 seconds.
  if (it == usage_.end()) return;
  it->second.usage.rows += added.rows;
  it->second.usage.bytes += added.bytes;
}

// Makes the next check_quota measure the account afresh.
void App::forget_usage(const std::string& uid) {
  std::lock_guard lock(usage_mutex_);
  usage_.erase(uid);
}

bool App::signup_allowed(const std::string& remote) {
  // The address is checked first, and && stops there: attempts from an address over its limit do
  // not use up the hourly total for everyone.
  return rate_limit("signup:" + remote, cfg_.signups_per_address, 3600) &&
         rate_limit("signup-all", cfg_.signups_per_hour, 3600);
}

void App::send_mail(const std::string& to, const std::string& subject, const std::string& text) {
  deliver_mail(cfg_, to, subject, text);
}

namespace {
// Every JSON body on every path meets the same depth limit, with one clear answer. Uploads that
// say they are something else are left alone; parse_json still refuses them if parsed as JSON.
bool json_body_too_deep(const Request& req) {
  if (req.body.empty()) return false;
  const std::string type = lower(req.header("content-type"));
  // A body without a content type is checked too, since a handler may still parse it as JSON.
  if (!type.empty() && type.find("json") == std::string::npos) return false;
  return json_too_deep(req.body);
}
}  // namespace

// The order matters: the client address is settled first because limits are counted by req.remote,
// and CORS headers come last so that error answers carry them too. Without them a browser would
// hide the error from the page.
Response App::handle(Request& req) {
  // Behind a configured reverse proxy, limits count the client the proxy names.
  if (!proxies_.empty())
    req.remote =
        proxies_.client(req.remote, req.header("x-forwarded-for"), req.header("forwarded"));
  Response res;
  // Preflights are answered before routing because browsers send them without key or token. A
  // foreign origin also gets 204, but without the allow headers, and the browser then stops the
  // real request.
  if (req.method == "OPTIONS") {
    res = empty_response(204);
    const std::string origin = req.header("origin");
    if (origin_allowed(origin)) {
      res.set("Access-Control-Allow-Methods", "GET, HEAD, POST, PUT, PATCH, DELETE, OPTIONS");
      std::string asked = req.header("access-control-request-headers");
      // The requested header list is echoed only if it is at most 1024 bytes of name characters,
      // commas and spaces; otherwise the standard list is sent.
      if (asked.find_first_not_of(
              "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_, ") !=
              std::string::npos ||
          asked.size() > 1024)
        asked.clear();
      res.set("Access-Control-Allow-Headers",
              asked.empty() ? "authorization, apikey, content-type, x-client-info, prefer, "
                              "accept-profile, content-profile, x-upsert, x-supabase-api-version"
                            : asked);
      res.set("Access-Control-Max-Age", "600");
    }
  } else if (json_body_too_deep(req)) {
    res = rest_error(400, "PGRST102",
                     "JSON nested deeper than " + std::to_string(json_depth_limit()) + " levels");
  } else {
    try {
      res = route(req);
    } catch (const UserBanned& e) {
      res = json_response(400, {{"code", "user_banned"},
                                {"error_code", "user_banned"},
                                {"msg", e.what()},
                                {"message", e.what()}});
    } catch (const DbError& e) {
      // The details go to the server's log, while the client gets a general message. Code 40001, a
      // serialization failure in Postgres, is passed on because repeating the request can succeed.
      std::cerr << "turnaki-server: database: " << e.code() << " " << e.what() << "\n";
      res = rest_error(503, e.code() == "40001" ? "40001" : "XX000",
                       "The database could not complete the request");
    }
  }
  add_cors(req, res);
  return res;
}

// The first match wins, so /rest/v1/rpc/ has to come before /rest/v1/. Each substr number is the
// length of its prefix: 13 turns /rest/v1/rpc/bump_usage into bump_usage.
Response App::route(Request& req) {
  const std::string& p = req.path;
  auto under = [&](const std::string& prefix) { return p.rfind(prefix, 0) == 0; };
  if (under("/auth/v1/")) return handle_auth(*this, req, p.substr(9));
  if (under("/rest/v1/rpc/")) return handle_rpc(*this, req, p.substr(13));
  if (under("/rest/v1/")) return handle_rest(*this, req, p.substr(9));
  if (under("/storage/v1/")) return handle_storage(*this, req, p.substr(12));
  if (under("/api/")) return handle_site_api(*this, req);
  // Realtime channels are served here once live rooms arrive.
  if (under("/realtime/v1/"))
    return json_response(501,
                         {{"message", "Realtime channels are not available on this server yet"}});
  if (p == "/health") return json_response(200, {{"ok", true}, {"version", TURNAKI_VERSION}});
  // Both return an empty optional for paths they do not serve, which passes the request on,
  // finally to the 404.
  if (auto file = serve_downloads(*this, req)) return std::move(*file);
  if (auto site = serve_site(*this, req)) return std::move(*site);
  return json_response(404, {{"message", "Not found"}});
}

}  // namespace turnaki
