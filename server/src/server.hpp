#pragma once
// The application: settings, secrets, the database, and the routing of every request.
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "client_address.hpp"
#include "config.hpp"
#include "db.hpp"
#include "http.hpp"
#include "quota.hpp"
#include "secrets.hpp"

namespace turnaki {

enum class Role { Anon, Authenticated, Service };

struct Caller {
  Role role = Role::Anon;
  std::string uid;  // the user's id when authenticated
  std::string email;
  std::string session_id;
  std::string remote;  // client address, for rate limits
};

class App {
 public:
  App(Config cfg, Secrets secrets, std::unique_ptr<Database> db);
  Response handle(Request& req);
  // Request body cap for a path, checked before the body is read.
  static std::size_t body_limit(const std::string& method, const std::string& path);

  const Config& cfg() const { return cfg_; }
  const Secrets& secrets() const { return secrets_; }
  Database& db() { return *db_; }

  // Who is calling: from the apikey header and the bearer token. Fails with a ready answer.
  // `need_key` is false for public reads that browsers make without headers.
  std::optional<Caller> identify(const Request& req, Response& failure, bool need_key = true) const;
  // Sessions ended here (sign-out, a reused refresh token) stop being trusted at once; sessions
  // ended through another server sharing the database within a few seconds.
  void forget_sessions(const std::string& user_id);
  // Origins whose pages may call this server and whose addresses may be redirect targets.
  bool origin_allowed(const std::string& origin) const;
  bool redirect_allowed(const std::string& url) const;
  // Counts one hit in a fixed window shared by every server process; false when over `max`.
  bool rate_limit(const std::string& bucket, long max, long window_seconds);
  // Back-off on failed guesses (passwords): after `free` failures under `bucket`, each further
  // attempt must wait twice as long as the one before, up to 15 minutes; a quiet quarter of an
  // hour forgets the failures. Seconds still to wait, 0 when an attempt may go ahead.
  long backoff_wait(const std::string& bucket, long free);
  void backoff_failed(const std::string& bucket);
  void backoff_clear(const std::string& bucket);
  // Refuses a write that would take the account past its quota; `added` is what it adds.
  // Usage is measured in the database and then kept up to date here for a little while.
  std::optional<Response> check_quota(Connection& c, const std::string& uid, Usage added);
  // After a committed write: what it added; after a delete, forget and measure again.
  void usage_added(const std::string& uid, Usage added);
  void forget_usage(const std::string& uid);
  // Sign-up limits, per client address and from everyone, for every way an account is made.
  bool signup_allowed(const std::string& remote);
  void send_mail(const std::string& to, const std::string& subject, const std::string& text);

 private:
  Response route(Request& req);
  void add_cors(const Request& req, Response& res) const;

  Config cfg_;
  Secrets secrets_;
  std::unique_ptr<Database> db_;
  bool session_live(const std::string& session_id, const std::string& user_id) const;

  ProxyTrust proxies_;
  struct LiveSession {
    std::string user_id;
    std::chrono::steady_clock::time_point checked;
  };
  mutable std::mutex sessions_mutex_;
  mutable std::unordered_map<std::string, LiveSession> live_sessions_;
  struct KnownUsage {
    Usage usage;
    std::chrono::steady_clock::time_point measured;
  };
  std::mutex usage_mutex_;
  std::unordered_map<std::string, KnownUsage> usage_;
  bool loopback_origins_ = false;
};

// Thrown where a session would be issued to a banned account (`turnaki-server admin ban`).
struct UserBanned : std::runtime_error {
  UserBanned() : std::runtime_error("User is banned") {}
};

// Handlers by area (each file one area).
Response handle_auth(App& app, Request& req, const std::string& sub);
Response handle_rest(App& app, Request& req, const std::string& table);
Response handle_rpc(App& app, Request& req, const std::string& fn);
Response handle_storage(App& app, Request& req, const std::string& sub);
Response handle_site_api(App& app, Request& req);
Response handle_announcements(App& app, Request& req, const std::string& sub);
std::optional<Response> serve_site(const App& app, const Request& req);
std::optional<Response> serve_downloads(const App& app, const Request& req);

// Errors in the table interface's own form.
Response rest_error(int status, const std::string& code, const std::string& message,
                    const std::string& details = "", const std::string& hint = "");

}  // namespace turnaki
