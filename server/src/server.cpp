#include "server.hpp"

#include <iostream>

#include "jwt.hpp"
#include "mail.hpp"
#include "metrics.hpp"
#include "timefmt.hpp"

namespace turnaki {

App::App(Config cfg, Secrets secrets, std::unique_ptr<Database> db)
    : cfg_(std::move(cfg)), secrets_(std::move(secrets)), db_(std::move(db)) {}

Response rest_error(int status, const std::string& code, const std::string& message,
                    const std::string& details, const std::string& hint) {
  return json_response(status,
                       {{"code", code},
                        {"message", message},
                        {"details", details.empty() ? nlohmann::json() : nlohmann::json(details)},
                        {"hint", hint.empty() ? nlohmann::json() : nlohmann::json(hint)}});
}

std::size_t App::body_limit(const std::string& method, const std::string& path) {
  if (method == "GET" || method == "HEAD" || method == "OPTIONS" || method == "DELETE")
    return 64 * 1024;
  if (path.rfind("/storage/v1/", 0) == 0) return 3 * 1024 * 1024;
  if (path.rfind("/rest/v1/", 0) == 0) return 8 * 1024 * 1024;
  return 256 * 1024;
}

namespace {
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

bool App::origin_allowed(const std::string& origin_in) const {
  const std::string origin = lower(origin_in);
  if (origin.empty()) return false;
  if (origin == origin_of(cfg_.site_url + "/") || origin == origin_of(cfg_.public_url + "/"))
    return true;
  // The desktop program's private origin, under its own scheme or the Windows web view's.
  const std::string host = TURNAKI_PRIVATE_HOST;
  if (origin == std::string(TURNAKI_LINUX_SCHEME) + "://" + host || origin == "http://" + host ||
      origin == "https://" + host)
    return true;
  if (loopback_origin(origin)) return true;
  for (const auto& o : cfg_.extra_origins)
    if (origin == lower(o)) return true;
  return false;
}

bool App::redirect_allowed(const std::string& url) const {
  if (url.size() > 2048) return false;
  for (const char c : url)
    if (static_cast<unsigned char>(c) < 0x21) return false;
  return origin_allowed(origin_of(url));
}

void App::add_cors(const Request& req, Response& res) const {
  const std::string origin = req.header("origin");
  if (origin.empty() || !origin_allowed(origin)) return;
  res.set("Access-Control-Allow-Origin", origin);
  res.set("Vary", "Origin");
  res.set("Access-Control-Expose-Headers",
          "Content-Range, Content-Location, X-Supabase-Api-Version, Range-Unit, ETag");
}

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
    if (role != "anon" && role != "service_role") {
      failure = json_response(
          401, {{"message", "Invalid API key"},
                {"hint", "Double check your Supabase `anon` or `service_role` API key."}});
      return std::nullopt;
    }
    c.role = role == "service_role" ? Role::Service : Role::Anon;
  }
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
    } else if (role == "service_role") {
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
  if (hits > max) metrics().rate_limited(bucket.substr(0, bucket.find(':')));
  return hits <= max;
}

void App::send_mail(const std::string& to, const std::string& subject, const std::string& text) {
  deliver_mail(cfg_, to, subject, text);
}

Response App::handle(Request& req) {
  Response res;
  if (req.method == "OPTIONS") {
    res = empty_response(204);
    const std::string origin = req.header("origin");
    if (origin_allowed(origin)) {
      res.set("Access-Control-Allow-Methods", "GET, HEAD, POST, PUT, PATCH, DELETE, OPTIONS");
      std::string asked = req.header("access-control-request-headers");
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
  } else {
    try {
      res = route(req);
    } catch (const UserBanned& e) {
      res = json_response(400, {{"code", "user_banned"},
                                {"error_code", "user_banned"},
                                {"msg", e.what()},
                                {"message", e.what()}});
    } catch (const DbError& e) {
      std::cerr << "turnaki-server: database: " << e.code() << " " << e.what() << "\n";
      res = rest_error(503, e.code() == "40001" ? "40001" : "XX000",
                       "The database could not complete the request");
    }
  }
  add_cors(req, res);
  return res;
}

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
  if (auto site = serve_site(*this, req)) return std::move(*site);
  return json_response(404, {{"message", "Not found"}});
}

}  // namespace turnaki
